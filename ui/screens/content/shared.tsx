// Pieces the Icons, Backgrounds and Screensaver pages share: the marketplace link,
// the two-step pack delete, the "Upload Your Own" tile, placeholders, banners, the
// hover preview, the publish-or-included mark, the apply dialogs' frame, and the look of
// a card whose malformed pack could not be drawn.
import { Check, ExternalLink, Plus, Trash2, Upload, X } from 'lucide-react';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { MARKETPLACE_SERVICE_URL } from '../../core/buildSettings';
import { usedOnText } from '../../core/content/library';
import { contentFileUrl } from '../../core/services/ContentClient';
import { DialogFrame } from '../../kit/DialogFrame';
import { FailureNote, type Failure } from '../../kit/FailureBoundary';
import { openExternal, shellOpen, isInShell } from '../../core/shell';

export const GRID_CLASSES = 'grid grid-cols-2 gap-4 md:grid-cols-3 lg:grid-cols-4 xl:grid-cols-5';

export function BrowseMarketplaceButton() {
  const open = () => {
    if (!isInShell()) {
      void openExternal(MARKETPLACE_SERVICE_URL);
      return;
    }
    // When the shell cannot open it, a window of the web view does.
    shellOpen(MARKETPLACE_SERVICE_URL).catch(() => globalThis.open?.(MARKETPLACE_SERVICE_URL, '_blank', 'noopener,noreferrer'));
  };
  return (
    <button
      type="button"
      aria-label="Browse marketplace for more content"
      onClick={open}
      className="inline-flex items-center gap-2 rounded bg-amber-500 px-3 py-1.5 text-sm font-medium text-black hover:bg-amber-400"
    >
      <ExternalLink size={14} aria-hidden />
      Browse Marketplace
    </button>
  );
}

export function PackDeleteConfirm({ name, onDelete, disabled, pageCount = 0 }: { name: string; onDelete(): void; disabled?: boolean; pageCount?: number }) {
  const [asking, setAsking] = useState(false);
  const stop = (e: { stopPropagation(): void }) => e.stopPropagation();
  if (!asking) {
    return (
      <button
        type="button"
        aria-label={`Delete ${name}`}
        disabled={disabled}
        onClick={(e) => {
          stop(e);
          setAsking(true);
        }}
        onKeyDown={stop}
        className="rounded p-1 text-gray-400 hover:text-red-400 disabled:opacity-40"
      >
        <Trash2 size={14} aria-hidden />
      </button>
    );
  }
  return (
    <div role="group" aria-label={`Confirm delete ${name}`} onClick={stop} onKeyDown={stop} className="flex flex-wrap items-center gap-1 text-xs">
      <span className="text-red-300">Delete?</span>
      {pageCount > 0 && <span className="text-amber-300">{usedOnText(pageCount)}</span>}
      <button
        type="button"
        aria-label="Confirm delete"
        onClick={() => {
          setAsking(false);
          onDelete();
        }}
        className="rounded p-0.5 text-red-400 hover:bg-red-500/20"
      >
        <Check size={14} aria-hidden />
      </button>
      <button type="button" aria-label="Cancel delete" onClick={() => setAsking(false)} className="rounded p-0.5 text-gray-300 hover:bg-white/10">
        <X size={14} aria-hidden />
      </button>
    </div>
  );
}

export function UploadYourOwnTile({ text, footer, onPress }: { text: ReactNode; footer: string; onPress(): void }) {
  return (
    <div
      role="button"
      tabIndex={0}
      onClick={onPress}
      onKeyDown={(e) => {
        if (e.key === 'Enter' || e.key === ' ') {
          e.preventDefault();
          onPress();
        }
      }}
      className="flex min-h-[10rem] flex-col items-center justify-center gap-2 rounded-lg border-2 border-dashed border-gray-600 p-4 text-center hover:border-amber-400"
    >
      <Plus size={24} aria-hidden className="text-gray-400" />
      <h3 className="font-semibold">Upload Your Own</h3>
      <p className="text-xs text-gray-400">{text}</p>
      <p className="text-xs text-amber-300">{footer}</p>
    </div>
  );
}

export function Placeholders({ count, connecting, line = 'Connecting to backend...' }: { count: number; connecting: boolean; line?: string }) {
  return (
    <div>
      <div className={GRID_CLASSES} aria-hidden>
        {Array.from({ length: count }, (_, i) => (
          <div key={i} className="h-40 animate-pulse rounded-lg bg-white/5" />
        ))}
      </div>
      {connecting && <p className="mt-3 text-sm text-gray-400">{line}</p>}
    </div>
  );
}

export function ErrorBanner({ text, onRetry }: { text: string; onRetry(): void }) {
  return (
    <div role="alert" className="flex flex-wrap items-center justify-between gap-2 rounded border border-red-500/40 bg-red-500/10 px-3 py-2 text-sm text-red-300">
      <span className="min-w-0 break-words">{text}</span>
      <button type="button" onClick={onRetry} className="underline hover:text-white">
        Retry
      </button>
    </div>
  );
}

/** An installed file's image; one that fails to load stays faintly visible. */
export function AssetImage({ path, alt = '', className = '' }: { path: string; alt?: string; className?: string }) {
  const src = contentFileUrl(path);
  const [failed, setFailed] = useState<string | null>(null);
  return <img src={src} alt={alt} draggable={false} onError={() => setFailed(src)} className={`${className} ${failed === src ? 'opacity-20' : ''}`} />;
}

/** The first asset enlarged under a card while the pointer is over it. */
export function HoverPreview({ shown, children }: { shown: boolean; children: ReactNode }) {
  return (
    <div
      aria-hidden
      className="pointer-events-none overflow-hidden transition-[max-height] duration-300"
      style={{ maxHeight: shown ? '13rem' : 0 }}
    >
      <div className="flex h-[10rem] items-center justify-center p-2">{shown && children}</div>
    </div>
  );
}

/** A pack record the card cannot show costs only that card: the shared failure note, card-sized. */
export function cardFailure(failure: Failure) {
  return <FailureNote {...failure} className="min-h-[10rem]" />;
}

/** The header of a library page: heading, line, upload and marketplace buttons. */
export function LibraryHeader({ title, line, upload }: { title: string; line: string; upload: ReactNode }) {
  return (
    <div className="flex flex-wrap items-start justify-between gap-3">
      <div className="min-w-0">
        <h2 className="text-2xl font-bold">{title}</h2>
        <p className="text-gray-400">{line}</p>
      </div>
      <div className="flex flex-wrap items-start gap-2">
        {upload}
        <BrowseMarketplaceButton />
      </div>
    </div>
  );
}

export function EmptyLibrary({ title, line, icon }: { title: string; line: string; icon: ReactNode }) {
  return (
    <div className="flex flex-col items-center gap-3 rounded-lg border border-edge-subtle p-8 text-center">
      {icon}
      <p className="font-semibold">{title}</p>
      <p className="text-sm text-gray-400">{line}</p>
      <BrowseMarketplaceButton />
    </div>
  );
}

export function PublishOrIncluded({ uploaded, name, onPublish }: { uploaded: boolean; name: string; onPublish(): void }) {
  if (!uploaded) {
    return (
      <span title="Included content" className="rounded bg-white/10 px-1.5 py-0.5 text-[10px] text-gray-300">
        Included
      </span>
    );
  }
  return (
    <button
      type="button"
      title="Publish to Marketplace"
      aria-label={`Publish ${name}`}
      onClick={(e) => {
        e.stopPropagation();
        onPublish();
      }}
      className="rounded p-1 text-gray-400 hover:text-amber-300"
    >
      <Upload size={14} aria-hidden />
    </button>
  );
}

/** The apply dialogs' frame: a panel over a dimmed page, closed by Escape, the cross, the backdrop or "Done". */
export function ApplyPanel({ label, heading, sub, onClose, children }: { label: string; heading: string; sub: string; onClose(): void; children: ReactNode }) {
  const body = useRef<HTMLDivElement>(null);
  useEffect(() => body.current?.focus(), []);
  return (
    <DialogFrame
      onDismiss={onClose}
      label={label}
      backdropClassName="z-50 bg-black/60"
      panelClassName="flex max-h-[calc(100vh-2rem)] w-[440px] max-w-[calc(100vw-2rem)] flex-col rounded-md border border-edge-subtle bg-surface-overlay shadow-xl outline-none"
    >
      <div ref={body} tabIndex={-1} className="flex items-start justify-between gap-2 border-b border-edge-subtle px-4 py-3 outline-none">
        <div className="min-w-0">
          <h2 className="text-base font-semibold">{heading}</h2>
          <p className="truncate text-xs text-gray-400">{sub}</p>
        </div>
        <button type="button" aria-label="Close dialog" onClick={onClose} className="text-gray-400 hover:text-white">
          <X size={18} aria-hidden />
        </button>
      </div>
      <div className="min-h-0 flex-1 space-y-3 overflow-y-auto p-4">{children}</div>
      <div className="flex justify-end border-t border-edge-subtle px-4 py-3">
        <button type="button" onClick={onClose} className="rounded bg-accent px-3 py-1.5 text-sm text-white">
          Done
        </button>
      </div>
    </DialogFrame>
  );
}

/**
 * The top of a pack card: its picture with the card's controls beside it, then the name
 * and a line under both, so a narrow column still shows the name.
 */
export function PackCardTop({ thumb, name, line, badge, actions }: { thumb: ReactNode; name: string; line: string; badge?: ReactNode; actions: ReactNode }) {
  return (
    <div className="space-y-2 p-3">
      <div className="flex items-start justify-between gap-2">
        <div className="flex h-12 w-12 shrink-0 items-center justify-center overflow-hidden rounded bg-black/30">{thumb}</div>
        <div className="flex min-w-0 flex-wrap items-start justify-end gap-1">{actions}</div>
      </div>
      <div className="min-w-0">
        <p title={name} className="truncate font-medium">
          {name}
        </p>
        <p className="truncate text-xs text-gray-400">{line}</p>
        {badge}
      </div>
    </div>
  );
}
