// The page's background image: a preview with remove and replace while there
// is one, else upload and browse. An upload is checked by its size before it
// is read, installed as a background pack, and lands on the page it was
// started for; the uploaded pack it replaced goes once no page shows it.
import { X } from 'lucide-react';
import { useLayoutEffect, useRef, useState } from 'react';
import { useServices } from '../../../wiring/services';
import { useStores } from '../../../wiring/stores';
import { assetUrl, contentUrl, toContentPath } from '../../../core/backendUrls';
import { installBackground, removeReplacedUpload } from '../../../core/pageSettings/backgroundUpload';
import { BACKGROUND_ACCEPT, imageBackground } from '../../../core/pageSettings/pageFields';
import type { Page } from '../../../core/records/Page';
import { errorText } from '../../../core/services/backendChannel';
import type { ContentItem } from '../../../core/services/ContentClient';
import type { PageChanges } from '../../../core/services/PageService';
import { BackgroundPicker } from './BackgroundPicker';

export interface BackgroundFieldProps {
  page: Page;
  /** Whether the change was saved; `pageId` names a page other than the one shown. */
  onUpdatePage(changes: PageChanges, pageId?: string): Promise<boolean>;
}

const BUTTON =
  'rounded border border-[#52525B] px-2 py-1 text-[11px] text-gray-200 hover:border-gray-400 hover:text-white disabled:cursor-not-allowed disabled:opacity-50';

export function BackgroundField({ page, onUpdatePage }: BackgroundFieldProps) {
  const { contentClient } = useServices();
  const { pageStore } = useStores();
  const [uploading, setUploading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [pickerOpen, setPickerOpen] = useState(false);
  const [packs, setPacks] = useState<ContentItem[]>([]);
  const [loadingPacks, setLoadingPacks] = useState(false);
  const chooser = useRef<HTMLInputElement>(null);
  const shown = useRef(page);
  useLayoutEffect(() => {
    shown.current = page;
  });

  const image = imageBackground(page);
  const preview = image ? (image.type === 'image' ? assetUrl(image.value) : contentUrl(image.value)) : null;

  const pick = () => {
    setError(null);
    chooser.current?.click();
  };
  const upload = async (file: File) => {
    const pageId = page.id;
    setUploading(true);
    try {
      const { pack, path } = await installBackground(file, contentClient);
      // A list loaded already shows the new pack too.
      setPacks((list) => (list.length > 0 ? [...list.filter((p) => p.id !== pack.id), pack] : list));
      // The page it was started for, even when another one is shown by now.
      const target = shown.current.id === pageId ? shown.current : pageStore.getPages().find((p) => p.id === pageId);
      const replaced = target?.background;
      if (!(await onUpdatePage({ background: { type: 'url', value: path } }, pageId))) return;
      void removeReplacedUpload(replaced, path, contentClient).then((removed) => removed && setPacks((list) => list.filter((p) => p.id !== removed)));
    } catch (err) {
      setError(errorText(err, 'Upload failed'));
    } finally {
      setUploading(false);
    }
  };
  const browse = async () => {
    setPickerOpen(true);
    if (packs.length > 0 || loadingPacks) return;
    setLoadingPacks(true);
    try {
      const lists = await contentClient.listContent('backgrounds');
      setPacks(Array.isArray(lists?.backgrounds) ? lists.backgrounds : []);
    } catch (err) {
      console.error('Failed to load backgrounds:', err);
      setPacks([]);
    } finally {
      setLoadingPacks(false);
    }
  };

  return (
    <div className="flex flex-col gap-1.5">
      <span className="text-[11px] text-gray-400">Background</span>
      {preview ? (
        <div className="flex items-start gap-2">
          <div className="group relative h-16 min-w-0 flex-1 overflow-hidden rounded border border-edge-subtle bg-black/30">
            <img src={preview} alt="Background preview" draggable={false} className="h-full w-full object-cover" />
            <button
              type="button"
              title="Remove background"
              aria-label="Remove background"
              onClick={() => void onUpdatePage({ background: null })}
              className="absolute right-1 top-1 rounded-full bg-red-500 p-0.5 text-white opacity-0 focus:opacity-100 group-hover:opacity-100"
            >
              <X size={12} aria-hidden />
            </button>
          </div>
          <button type="button" disabled={uploading} aria-label="Replace background with uploaded image" onClick={pick} className={BUTTON}>
            {uploading ? 'Uploading…' : 'Replace'}
          </button>
        </div>
      ) : (
        <div className="flex flex-wrap gap-1.5">
          <button type="button" disabled={uploading} aria-label="Upload image or GIF as background" onClick={pick} className={BUTTON}>
            {uploading ? 'Uploading…' : 'Upload'}
          </button>
          <button type="button" aria-label="Browse installed background packs" onClick={() => void browse()} className={BUTTON}>
            Browse
          </button>
        </div>
      )}
      {error && (
        <div role="alert" className="flex items-start gap-2 rounded border border-red-500/50 bg-red-500/15 px-2 py-1 text-[11px] text-red-300">
          <p className="min-w-0 flex-1 break-words">{error}</p>
          <button type="button" aria-label="Dismiss error" onClick={() => setError(null)} className="shrink-0 text-red-200 hover:text-white">
            Dismiss
          </button>
        </div>
      )}
      <input
        ref={chooser}
        type="file"
        hidden
        aria-label="Background image file"
        accept={BACKGROUND_ACCEPT}
        onChange={(e) => {
          const file = e.target.files?.[0];
          // Emptied, so the same file can be chosen again.
          e.target.value = '';
          if (file) void upload(file);
        }}
      />
      <BackgroundPicker
        open={pickerOpen}
        loading={loadingPacks}
        packs={packs}
        onClose={() => setPickerOpen(false)}
        onSelect={(assetPath) => {
          setPickerOpen(false);
          void onUpdatePage({ background: { type: 'url', value: toContentPath(assetPath) } });
        }}
      />
    </div>
  );
}
