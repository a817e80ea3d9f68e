// The installed backgrounds with the pages that use each: upload, delete, publish, and
// apply one to any page of any profile.
import { Check, ChevronDown, ChevronRight, Image as ImageIcon } from 'lucide-react';
import { useRef, useState } from 'react';
import type { Page } from '../../../protocol';
import { toContentPath } from '../../core/backendUrls';
import { packView, withPack } from '../../core/content/library';
import type { ContentItem } from '../../core/services/ContentClient';
import { PageLayout } from '../../wiring/frame/PageLayout';
import type { ScreenProps } from '../../wiring/screenProps';
import { useServices } from '../../wiring/services';
import { useStores } from '../../wiring/stores';
import { FailureBoundary } from '../../kit/FailureBoundary';
import { ContentUploadButton } from './ContentUploadButton';
import { PublishContentDialog } from './PublishContentDialog';
import { ApplyPanel, AssetImage, cardFailure, EmptyLibrary, ErrorBanner, GRID_CLASSES, HoverPreview, LibraryHeader, PackCardTop, PackDeleteConfirm, Placeholders, PublishOrIncluded, UploadYourOwnTile } from './shared';
import { useLibrary } from './useLibrary';

export function BackgroundsPage({ connectionStatus }: ScreenProps) {
  const { contentClient } = useServices();
  const [usage, setUsage] = useState<Record<string, number>>({});
  const lib = useLibrary(contentClient, 'backgrounds', 'Failed to load backgrounds', (packs) => {
    // All at once; the map is replaced in one step when the last answer is in.
    void Promise.all(packs.map((p) => contentClient.getBackgroundUsage(p.id).catch(() => 0))).then((counts) =>
      setUsage(Object.fromEntries(packs.map((p, i) => [p.id, typeof counts[i] === 'number' ? counts[i] : 0]))),
    );
  });
  const [chosen, setChosen] = useState<{ path: string; name: string } | null>(null);
  const [deleting, setDeleting] = useState<string | null>(null);
  const [publishing, setPublishing] = useState<ContentItem | null>(null);
  const upload = useRef<HTMLButtonElement>(null);

  const remove = async (id: string) => {
    setDeleting(id);
    try {
      await contentClient.deleteContent('backgrounds', id);
      lib.setPacks((packs) => packs.filter((p) => p.id !== id));
    } catch (err) {
      lib.setError((err instanceof Error && err.message) || 'Failed to delete background');
    } finally {
      setDeleting(null);
    }
  };

  return (
    <PageLayout title="Backgrounds" connectionStatus={connectionStatus}>
      <div className="mx-auto max-w-7xl space-y-5" data-tour="backgrounds-content">
        <LibraryHeader
          title="Backgrounds"
          line="Browse and manage background images for your pages"
          upload={<ContentUploadButton type="backgrounds" buttonRef={upload} onInstalled={(item) => lib.setPacks((p) => withPack(p, item))} />}
        />
        {lib.error && <ErrorBanner text={lib.error} onRetry={lib.reload} />}
        {lib.loading || lib.connecting ? (
          <Placeholders count={5} connecting={lib.connecting} />
        ) : lib.packs.length === 0 ? (
          !lib.error && <EmptyLibrary title="No backgrounds installed" line="Browse the marketplace to install backgrounds." icon={<ImageIcon size={32} aria-hidden />} />
        ) : (
          <div className={GRID_CLASSES}>
            <UploadYourOwnTile
              onPress={() => upload.current?.click()}
              footer="Click to upload backgrounds"
              text={
                <>
                  <strong>Backgrounds</strong> set the canvas for your <strong>Pages</strong>. Upload your own or browse the <strong>Marketplace</strong>.
                </>
              }
            />
            {lib.packs.map((pack, i) => (
              <FailureBoundary key={typeof pack?.id === 'string' ? pack.id : `bad-${i}`} what="This background" resetKey={pack} fallback={cardFailure}>
                <BackgroundCard
                  pack={pack}
                  pages={Object.hasOwn(usage, pack.id) ? usage[pack.id] : null}
                  deleting={deleting === pack.id}
                  onApply={(path, name) => setChosen({ path, name })}
                  onDelete={() => void remove(pack.id)}
                  onPublish={() => setPublishing(pack)}
                />
              </FailureBoundary>
            ))}
          </div>
        )}
      </div>
      {chosen && <ApplyBackgroundDialog background={chosen} onClose={() => setChosen(null)} />}
      {publishing && <PublishContentDialog isOpen onClose={() => setPublishing(null)} item={publishing} contentType="backgrounds" />}
    </PageLayout>
  );
}

function BackgroundCard({
  pack,
  pages,
  deleting,
  onApply,
  onDelete,
  onPublish,
}: {
  pack: ContentItem;
  pages: number | null;
  deleting: boolean;
  onApply(path: string, name: string): void;
  onDelete(): void;
  onPublish(): void;
}) {
  const view = packView(pack);
  const first = view.assets[0];
  const [hover, setHover] = useState(false);
  const apply = () => first && onApply(first, view.name);
  return (
    <div
      role="button"
      tabIndex={0}
      aria-label={`Apply ${view.name}`}
      onClick={apply}
      onKeyDown={(e) => e.key === 'Enter' && e.target === e.currentTarget && apply()}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      className="flex min-w-0 cursor-pointer flex-col rounded-lg border border-edge-subtle bg-surface-raised hover:border-amber-400"
    >
      <PackCardTop
        thumb={first ? <AssetImage path={first} className="h-full w-full object-cover" /> : <ImageIcon size={20} aria-hidden className="text-gray-500" />}
        name={view.name}
        line={view.author ? `by ${view.author}` : 'Background'}
        actions={
          <>
            <PublishOrIncluded uploaded={view.uploaded} name={view.name} onPublish={onPublish} />
            <PackDeleteConfirm name={view.name} disabled={deleting} onDelete={onDelete} pageCount={pages ?? 0} />
          </>
        }
      />
      <div className="grid grid-cols-2 border-t border-edge-subtle px-3 py-2 text-xs">
        <div>
          <p className="text-gray-500">Images</p>
          <p>{view.assets.length}</p>
        </div>
        <div>
          <p className="text-gray-500">Used in</p>
          <p className={pages !== null && pages > 0 ? 'text-amber-300' : ''}>{pages === null ? '—' : `${pages} pg`}</p>
        </div>
      </div>
      {first && (
        <HoverPreview shown={hover}>
          <AssetImage path={first} className="max-h-[10rem] max-w-full object-contain" />
        </HoverPreview>
      )}
    </div>
  );
}

function ApplyBackgroundDialog({ background, onClose }: { background: { path: string; name: string }; onClose(): void }) {
  const { pageService } = useServices();
  const { profileStore } = useStores();
  const [profiles] = useState(() => profileStore.getProfiles());
  const [openProfile, setOpenProfile] = useState<string | null>(null);
  const [pages, setPages] = useState<Record<string, Page[]>>({});
  const [loadingId, setLoadingId] = useState<string | null>(null);
  const [applying, setApplying] = useState(false);
  const [applied, setApplied] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  const toggle = async (id: string) => {
    if (openProfile === id) {
      setOpenProfile(null);
      return;
    }
    setOpenProfile(id);
    if (pages[id]) return;
    setLoadingId(id);
    try {
      const list = await pageService.listPages(id);
      setPages((p) => ({ ...p, [id]: list }));
    } catch (err) {
      setError(`Failed to load pages: ${err instanceof Error ? err.message : String(err)}`);
    } finally {
      setLoadingId(null);
    }
  };

  const apply = async (pageId: string) => {
    if (applying) return;
    setApplying(true);
    setError(null);
    try {
      await pageService.updatePage(pageId, { background: { type: 'url', value: toContentPath(background.path) } });
      setApplied(pageId);
    } catch (err) {
      setError(`Failed to apply background: ${err instanceof Error ? err.message : String(err)}`);
    } finally {
      setApplying(false);
    }
  };

  return (
    <ApplyPanel label="Apply background to page" heading="Apply to Page" sub={background.name} onClose={onClose}>
      {error && <p role="alert" className="text-sm text-red-300">{error}</p>}
      {profiles.length === 0 ? (
        <p className="text-sm text-gray-400">No profiles found.</p>
      ) : (
        <ul className="space-y-1">
          {profiles.map((profile) => (
            <li key={profile.id}>
              <button type="button" aria-expanded={openProfile === profile.id} onClick={() => void toggle(profile.id)} className="flex w-full items-center gap-1 rounded px-2 py-1 text-left text-sm hover:bg-white/10">
                {openProfile === profile.id ? <ChevronDown size={14} aria-hidden /> : <ChevronRight size={14} aria-hidden />}
                <span className="truncate">{String(profile.name ?? profile.id)}</span>
              </button>
              {openProfile === profile.id && (
                <ul className="ml-4 space-y-1">
                  {loadingId === profile.id && <li className="text-sm text-gray-400">Loading...</li>}
                  {pages[profile.id]?.length === 0 && <li className="text-sm text-gray-400">No pages in this profile.</li>}
                  {pages[profile.id]?.map((page) => (
                    <li key={page.id}>
                      <button
                        type="button"
                        disabled={applying}
                        onClick={() => void apply(page.id)}
                        className={`flex w-full items-center gap-2 rounded px-2 py-1 text-left text-sm hover:bg-white/10 disabled:opacity-50 ${applied === page.id ? 'text-amber-300' : ''}`}
                      >
                        {applied === page.id && <Check size={14} aria-hidden />}
                        <span className="truncate">{String(page.name ?? page.id)}</span>
                      </button>
                    </li>
                  ))}
                </ul>
              )}
            </li>
          ))}
        </ul>
      )}
    </ApplyPanel>
  );
}
