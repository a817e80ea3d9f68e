// Chooses an installed background pack: a searchable grid of the packs, each
// shown by its first image. A pack's first image goes to the caller and the
// dialog closes.
import { ImageIcon, Search, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { MARKETPLACE_SERVICE_URL } from '../../../core/buildSettings';
import { searchBackgroundPacks } from '../../../core/pageSettings/pageFields';
import { contentFileUrl, type ContentItem } from '../../../core/services/ContentClient';
import { openExternal } from '../../../core/shell';
import { DialogFrame } from '../../../kit/DialogFrame';

export interface BackgroundPickerProps {
  open: boolean;
  loading: boolean;
  packs: readonly ContentItem[];
  onClose(): void;
  /** The chosen pack's first asset path. */
  onSelect(assetPath: string): void;
}

function Thumbnail({ src }: { src: string }) {
  const [failed, setFailed] = useState<string | null>(null);
  return (
    <img
      src={src}
      alt=""
      draggable={false}
      onError={() => setFailed(src)}
      className={`max-h-full max-w-full object-contain ${failed === src ? 'opacity-20' : ''}`}
    />
  );
}

function PackGrid({ packs, onSelect }: { packs: readonly ContentItem[]; onSelect(assetPath: string): void }) {
  const [search, setSearch] = useState('');
  const shown = searchBackgroundPacks(packs, search);
  return (
    <div className="flex min-h-0 flex-col gap-3">
      <div className="relative">
        <Search size={14} aria-hidden className="absolute left-2 top-1/2 -translate-y-1/2 text-gray-500" />
        <input
          autoFocus
          type="text"
          value={search}
          placeholder="Search backgrounds..."
          aria-label="Search background packs"
          onChange={(e) => setSearch(e.target.value)}
          className="w-full rounded border border-[#52525B] bg-[#3F3F46] py-1.5 pl-7 pr-2 text-sm text-white outline-none focus:border-accent"
        />
      </div>
      {shown.length === 0 ? (
        <p className="py-6 text-center text-sm text-gray-400">No backgrounds match &quot;{search}&quot;</p>
      ) : (
        <div className="grid min-h-0 grid-cols-2 gap-2 overflow-y-auto">
          {shown.map((pack) => {
            const first = Array.isArray(pack.assetPaths) ? pack.assetPaths[0] : undefined;
            const name = typeof pack.name === 'string' ? pack.name : pack.id;
            return (
              <button
                key={pack.id}
                type="button"
                aria-label={`Select background: ${name}`}
                onClick={() => typeof first === 'string' && first !== '' && onSelect(first)}
                className="flex min-w-0 flex-col gap-1 rounded border border-edge-subtle p-2 text-left hover:border-amber-400"
              >
                <span className="flex h-24 items-center justify-center overflow-hidden rounded bg-black/30">
                  {typeof first === 'string' && first !== '' && <Thumbnail src={contentFileUrl(first)} />}
                </span>
                <span className="truncate text-sm text-gray-100">{name}</span>
                {typeof pack.author === 'string' && pack.author !== '' && <span className="truncate text-xs text-gray-400">by {pack.author}</span>}
              </button>
            );
          })}
        </div>
      )}
    </div>
  );
}

export function BackgroundPicker({ open, loading, packs, onClose, onSelect }: BackgroundPickerProps) {
  const body = useRef<HTMLDivElement>(null);
  useEffect(() => {
    // The search takes the focus when there is one; else the dialog itself.
    if (open && !body.current?.contains(document.activeElement)) body.current?.focus();
  }, [open, loading]);
  if (!open) return null;

  return (
    <DialogFrame
      onDismiss={onClose}
      label="Pick a background"
      backdropClassName="z-50 bg-black/80"
      panelClassName="flex max-h-[calc(100vh-2rem)] w-[560px] max-w-[calc(100vw-2rem)] flex-col rounded-md border border-edge-subtle bg-surface-overlay shadow-xl"
    >
      <div ref={body} tabIndex={-1} className="flex min-h-0 flex-1 flex-col outline-none">
        <div className="flex items-center justify-between gap-2 border-b border-edge-subtle px-4 py-3">
          <h2 className="truncate text-base font-semibold">Choose Background</h2>
          <button type="button" aria-label="Close background picker" onClick={onClose} className="text-gray-400 hover:text-white">
            <X size={18} aria-hidden />
          </button>
        </div>
        <div className="flex min-h-0 flex-1 flex-col p-4">
          {loading ? (
            <p className="py-6 text-center text-sm text-gray-400">Loading backgrounds…</p>
          ) : packs.length === 0 ? (
            <div className="flex flex-col items-center gap-3 py-6 text-center text-sm text-gray-400">
              <ImageIcon size={32} aria-hidden />
              <p>No backgrounds installed.</p>
              <button
                type="button"
                aria-label="Browse marketplace to install backgrounds"
                onClick={() => void openExternal(MARKETPLACE_SERVICE_URL).catch((err) => console.error('Failed to open the marketplace:', err))}
                className="rounded bg-accent px-3 py-1.5 text-sm text-white hover:bg-accent-hover"
              >
                Browse Marketplace
              </button>
            </div>
          ) : (
            <PackGrid packs={packs} onSelect={onSelect} />
          )}
        </div>
      </div>
    </DialogFrame>
  );
}
