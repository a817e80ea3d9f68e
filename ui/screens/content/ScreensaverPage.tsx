// The global screensaver: how long a device waits idle, and which installed screensaver
// it shows; with the installed screensavers' upload, delete and publish.
import { Image as ImageIcon } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import type { IdleTimeoutMinutes, ScreensaverConfig } from '../../../protocol';
import { isBackendUnreachable, isVideoFile, packView, withPack } from '../../core/content/library';
import { ScreensaverChanges, type ScreensaverShown } from '../../core/content/screensaverChanges';
import { contentFileUrl, type ContentItem } from '../../core/services/ContentClient';
import { PageLayout } from '../../wiring/frame/PageLayout';
import type { ScreenProps } from '../../wiring/screenProps';
import { useServices } from '../../wiring/services';
import { FailureBoundary } from '../../kit/FailureBoundary';
import { ContentUploadButton } from './ContentUploadButton';
import { PublishContentDialog } from './PublishContentDialog';
import { AssetImage, cardFailure, EmptyLibrary, ErrorBanner, GRID_CLASSES, HoverPreview, LibraryHeader, PackCardTop, PackDeleteConfirm, Placeholders, PublishOrIncluded, UploadYourOwnTile } from './shared';
import { useLibrary } from './useLibrary';

const IDLE_OPTIONS: readonly { label: string; value: IdleTimeoutMinutes }[] = [
  { label: 'Off', value: null },
  { label: '1 min', value: 1 },
  { label: '2 min', value: 2 },
  { label: '5 min', value: 5 },
  { label: '10 min', value: 10 },
];

export function ScreensaverPage({ connectionStatus }: ScreenProps) {
  const { contentClient } = useServices();
  const lib = useLibrary(contentClient, 'screensavers', 'Failed to load screensavers');
  const [configLoading, setConfigLoading] = useState(true);
  const [configConnecting, setConfigConnecting] = useState(false);
  const [configError, setConfigError] = useState<string | null>(null);
  const [shown, setShown] = useState<ScreensaverShown | null>(null);
  const changes = useRef<ScreensaverChanges | null>(null);
  const [deleting, setDeleting] = useState<string | null>(null);
  const [publishing, setPublishing] = useState<ContentItem | null>(null);
  const upload = useRef<HTMLButtonElement>(null);

  const fetchConfig = useCallback(
    () =>
      contentClient.getScreensaverConfig().then(
        (loaded: ScreensaverConfig) => {
          const engine = new ScreensaverChanges(loaded, (c) => contentClient.updateScreensaverConfig(c), setShown);
          changes.current = engine;
          setShown(engine.state());
          setConfigLoading(false);
        },
        (err: unknown) => {
          const message = err instanceof Error ? err.message : '';
          if (isBackendUnreachable(message)) setConfigConnecting(true);
          else setConfigError(message || 'Failed to load screensaver config');
          setConfigLoading(false);
        },
      ),
    [contentClient],
  );

  useEffect(() => {
    void fetchConfig();
  }, [fetchConfig]);

  const loadConfig = () => {
    setConfigLoading(true);
    setConfigConnecting(false);
    setConfigError(null);
    void fetchConfig();
  };

  const config = shown?.config ?? { idleTimeoutMinutes: null, screensaverAssetId: null };
  const change = (next: ScreensaverConfig) => void changes.current?.change(next);

  const remove = async (id: string) => {
    setDeleting(id);
    try {
      await contentClient.deleteContent('screensavers', id);
      lib.setPacks((packs) => packs.filter((p) => p.id !== id));
      if (changes.current?.state().config.screensaverAssetId === id) change({ idleTimeoutMinutes: changes.current.state().config.idleTimeoutMinutes, screensaverAssetId: null });
    } catch (err) {
      lib.setError((err instanceof Error && err.message) || 'Failed to delete screensaver');
    } finally {
      setDeleting(null);
    }
  };

  const shownError = shown?.error ?? configError;
  const listed = lib.packs.filter((p) => Array.isArray(p?.assetPaths) && p.assetPaths.length > 0);

  return (
    <PageLayout title="Screensaver" connectionStatus={connectionStatus}>
      <div className="mx-auto max-w-7xl space-y-6" data-tour="screensaver-content">
        <LibraryHeader
          title="Screensaver"
          line="Configure idle timeout and screensaver content"
          upload={<ContentUploadButton type="screensavers" buttonRef={upload} onInstalled={(item) => lib.setPacks((p) => withPack(p, item))} />}
        />
        <section className="space-y-2">
          <h3 className="text-lg font-semibold">Idle Timeout</h3>
          <p className="text-sm text-gray-400">After this period of inactivity the screensaver activates.</p>
          {configLoading || configConnecting || !shown ? (
            <div className="flex flex-wrap items-center gap-2">
              {IDLE_OPTIONS.map((o) => (
                <span key={o.label} aria-hidden className="h-8 w-16 animate-pulse rounded-full bg-white/5" />
              ))}
              {configConnecting && <span className="text-sm text-gray-400">Connecting...</span>}
            </div>
          ) : (
            <IdleTimeoutPicker value={config.idleTimeoutMinutes} disabled={shown.saving} onChange={(v) => change({ idleTimeoutMinutes: v, screensaverAssetId: config.screensaverAssetId })} />
          )}
          {shownError && (
            <ErrorBanner
              text={shownError}
              onRetry={() => {
                changes.current?.clearError();
                loadConfig();
              }}
            />
          )}
        </section>
        <section className="space-y-3">
          <h3 className="text-lg font-semibold">Screensaver Asset</h3>
          <p className="text-sm text-gray-400">Select the content to display when idle.</p>
          {lib.error && <ErrorBanner text={lib.error} onRetry={lib.reload} />}
          {lib.loading || lib.connecting ? (
            <Placeholders count={4} connecting={lib.connecting} />
          ) : lib.packs.length === 0 ? (
            !lib.error && <EmptyLibrary title="No screensavers installed" line="Browse the marketplace to install screensavers." icon={<ImageIcon size={32} aria-hidden />} />
          ) : (
            <div className={GRID_CLASSES}>
              <UploadYourOwnTile
                onPress={() => upload.current?.click()}
                footer="Click to upload screensavers"
                text={
                  <>
                    <strong>Screensavers</strong> display content when your deck goes idle. Upload your own or browse the <strong>Marketplace</strong>.
                  </>
                }
              />
              {listed.map((item, i) => (
                <FailureBoundary key={typeof item?.id === 'string' ? item.id : `bad-${i}`} what="This screensaver" resetKey={item} fallback={cardFailure}>
                  <ScreensaverCard
                    item={item}
                    active={config.screensaverAssetId === item.id}
                    deleting={deleting === item.id}
                    onSelect={() => change({ idleTimeoutMinutes: config.idleTimeoutMinutes, screensaverAssetId: config.screensaverAssetId === item.id ? null : item.id })}
                    onDelete={() => void remove(item.id)}
                    onPublish={() => setPublishing(item)}
                  />
                </FailureBoundary>
              ))}
            </div>
          )}
        </section>
      </div>
      {publishing && <PublishContentDialog isOpen onClose={() => setPublishing(null)} item={publishing} contentType="screensavers" />}
    </PageLayout>
  );
}

function IdleTimeoutPicker({ value, disabled, onChange }: { value: IdleTimeoutMinutes; disabled: boolean; onChange(v: IdleTimeoutMinutes): void }) {
  return (
    <div role="radiogroup" aria-label="Idle timeout" className="flex flex-wrap gap-2">
      {IDLE_OPTIONS.map((o) => (
        <button
          key={o.label}
          type="button"
          role="radio"
          aria-checked={value === o.value}
          disabled={disabled}
          onClick={() => onChange(o.value)}
          className={`rounded-full border px-4 py-1.5 text-sm disabled:opacity-50 ${value === o.value ? 'border-amber-400 bg-amber-500 text-black' : 'border-edge-subtle hover:border-amber-400'}`}
        >
          {o.label}
        </button>
      ))}
    </div>
  );
}

function ScreensaverCard({ item, active, deleting, onSelect, onDelete, onPublish }: { item: ContentItem; active: boolean; deleting: boolean; onSelect(): void; onDelete(): void; onPublish(): void }) {
  const view = packView(item);
  const first = view.assets[0];
  const video = isVideoFile(first);
  const [hover, setHover] = useState(false);
  return (
    <div
      role="button"
      tabIndex={0}
      aria-pressed={active}
      aria-label={`Use ${view.name}`}
      onClick={onSelect}
      onKeyDown={(e) => e.key === 'Enter' && e.target === e.currentTarget && onSelect()}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      className={`flex min-w-0 cursor-pointer flex-col rounded-lg border bg-surface-raised ${active ? 'border-amber-400 ring-2 ring-amber-400' : 'border-edge-subtle hover:border-amber-400'}`}
    >
      <PackCardTop
        thumb={video ? <video src={contentFileUrl(first)} muted preload="metadata" className="h-full w-full object-cover" /> : <AssetImage path={first} className="h-full w-full object-cover" />}
        name={view.name}
        line={view.author ? `by ${view.author}` : 'Screensaver'}
        badge={active && <span className="rounded bg-amber-500 px-1.5 py-0.5 text-[10px] font-semibold text-black">Active</span>}
        actions={
          <>
            <PublishOrIncluded uploaded={view.uploaded} name={view.name} onPublish={onPublish} />
            <PackDeleteConfirm name={view.name} disabled={deleting} onDelete={onDelete} />
          </>
        }
      />
      <div className="border-t border-edge-subtle px-3 py-2 text-xs">
        <p className="text-gray-500">Type</p>
        <p>{video ? 'Video' : 'Image'}</p>
      </div>
      <HoverPreview shown={hover}>
        {video ? <video src={contentFileUrl(first)} muted autoPlay loop className="max-h-[10rem] max-w-full" /> : <AssetImage path={first} className="max-h-[10rem] max-w-full object-contain" />}
      </HoverPreview>
    </div>
  );
}
