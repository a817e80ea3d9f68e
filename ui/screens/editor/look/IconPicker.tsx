// Picks a button image from the installed icon packs: the list of packs with a
// search, then one pack's icons in a grid of eight columns. The chosen icon's
// full address goes to the caller and the dialog closes.
import { ArrowLeft, Search, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { fileNameOf, iconFiles, iconPackLine, searchIconPacks } from '../../../core/look/iconPacks';
import type { ContentItem } from '../../../core/services/ContentClient';
import { contentFileUrl } from '../../../core/services/ContentClient';
import { DialogFrame } from '../../../kit/DialogFrame';

export interface IconPickerProps {
  open: boolean;
  onClose(): void;
  onSelect(url: string): void;
  iconPacks: readonly ContentItem[];
}

/** An image that hides itself (or fades, in the grid) when it fails to load. */
function PackImage({ src, className, fade }: { src: string; className: string; fade?: boolean }) {
  const [failed, setFailed] = useState<string | null>(null);
  const broken = failed === src;
  if (broken && !fade) return null;
  return <img src={src} alt="" draggable={false} onError={() => setFailed(src)} className={`${className} ${broken ? 'opacity-30' : ''}`} />;
}

function PackList({ packs, onOpen }: { packs: readonly ContentItem[]; onOpen(pack: ContentItem): void }) {
  const [search, setSearch] = useState('');
  const shown = searchIconPacks(packs, search);
  return (
    <div className="flex min-h-0 flex-col gap-3">
      <div className="relative">
        <Search size={14} aria-hidden="true" className="absolute left-2 top-1/2 -translate-y-1/2 text-gray-500" />
        <input
          type="text"
          value={search}
          placeholder="Search icons..."
          aria-label="Search icon packs"
          onChange={(e) => setSearch(e.target.value)}
          className="w-full rounded border border-[#52525B] bg-[#3F3F46] py-1.5 pl-7 pr-2 text-sm text-white outline-none focus:border-accent"
        />
      </div>
      {packs.length === 0 ? (
        <p className="py-6 text-center text-sm text-gray-400">No icon packs installed.</p>
      ) : shown.length === 0 ? (
        <p className="py-6 text-center text-sm text-gray-400">No icons match &quot;{search}&quot;</p>
      ) : (
        <ul className="flex min-h-0 flex-col gap-1 overflow-y-auto">
          {shown.map((pack) => {
            const [first] = iconFiles(pack);
            return (
              <li key={pack.id}>
                <button
                  type="button"
                  onClick={() => onOpen(pack)}
                  className="flex w-full items-center gap-3 rounded px-2 py-2 text-left hover:bg-surface-hover"
                >
                  <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded bg-black/30">
                    {first && <PackImage src={contentFileUrl(first)} className="max-h-9 max-w-9 object-contain" />}
                  </span>
                  <span className="flex min-w-0 flex-col">
                    <span className="truncate text-sm text-gray-100">{pack.name}</span>
                    <span className="truncate text-xs text-gray-400">{iconPackLine(pack)}</span>
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}

function PackIcons({ pack, onChoose }: { pack: ContentItem; onChoose(url: string): void }) {
  const [chosen, setChosen] = useState<string | null>(null);
  const files = iconFiles(pack);
  return (
    <div className="flex min-h-0 flex-col gap-2">
      <p className="text-xs text-gray-400">
        {files.length} {files.length === 1 ? 'icon' : 'icons'}
      </p>
      <div className="grid min-h-0 grid-cols-8 gap-1 overflow-y-auto">
        {files.map((path) => {
          const name = fileNameOf(path);
          const url = contentFileUrl(path);
          return (
            <button
              key={path}
              type="button"
              title={name}
              aria-label={`Select icon ${name}`}
              aria-pressed={chosen === path}
              onClick={() => {
                setChosen(path);
                onChoose(url);
              }}
              className={`flex aspect-square items-center justify-center rounded border p-1 hover:border-amber-400 ${
                chosen === path ? 'border-amber-400 bg-amber-400/15' : 'border-transparent bg-black/30'
              }`}
            >
              <PackImage src={url} fade className="max-h-full max-w-full object-contain" />
            </button>
          );
        })}
      </div>
    </div>
  );
}

export function IconPicker({ open, onClose, onSelect, iconPacks }: IconPickerProps) {
  const [pack, setPack] = useState<ContentItem | null>(null);
  const [wasOpen, setWasOpen] = useState(open);
  const body = useRef<HTMLDivElement>(null);
  // Each opening starts at the list with the search cleared (the list's state goes with it).
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) setPack(null);
  }
  useEffect(() => {
    if (open) body.current?.focus();
  }, [open]);
  if (!open) return null;

  return (
    <DialogFrame
      onDismiss={onClose}
      label="Pick an icon"
      backdropClassName="z-50 bg-black/80"
      panelClassName="flex max-h-[calc(100vh-2rem)] w-[560px] max-w-[calc(100vw-2rem)] flex-col rounded-md border border-edge-subtle bg-surface-overlay shadow-xl"
    >
      <div ref={body} tabIndex={-1} className="flex min-h-0 flex-1 flex-col outline-none">
        <div className="flex items-center justify-between gap-2 border-b border-edge-subtle px-4 py-3">
          <div className="flex min-w-0 items-center gap-2">
            {pack && (
              <button type="button" aria-label="Back to icon packs list" onClick={() => setPack(null)} className="text-gray-400 hover:text-white">
                <ArrowLeft size={16} aria-hidden="true" />
              </button>
            )}
            <h2 className="truncate text-base font-semibold">{pack ? pack.name : 'Choose Icon Pack'}</h2>
          </div>
          <button type="button" aria-label="Close icon picker" onClick={onClose} className="text-gray-400 hover:text-white">
            <X size={18} aria-hidden="true" />
          </button>
        </div>
        <div className="flex min-h-0 flex-1 flex-col p-4">
          {pack ? (
            <PackIcons
              pack={pack}
              onChoose={(url) => {
                onSelect(url);
                onClose();
              }}
            />
          ) : (
            <PackList packs={iconPacks} onOpen={setPack} />
          )}
        </div>
      </div>
    </DialogFrame>
  );
}
