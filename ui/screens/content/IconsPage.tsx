// The installed icon packs: upload, open a pack to add, delete and apply its icons, delete
// and publish packs.
import { ArrowLeft, Check, ChevronDown, ChevronRight, Image as ImageIcon, Trash2, X } from 'lucide-react';
import { useRef, useState } from 'react';
import { assetFileName, iconCountLine, packView, placementLabel, withPack } from '../../core/content/library';
import { contentFileUrl, type ContentItem } from '../../core/services/ContentClient';
import type { Page, Placement } from '../../../protocol';
import { PageLayout } from '../../wiring/frame/PageLayout';
import type { ScreenProps } from '../../wiring/screenProps';
import { useServices } from '../../wiring/services';
import { useStores } from '../../wiring/stores';
import { FailureBoundary } from '../../kit/FailureBoundary';
import { ContentUploadButton } from './ContentUploadButton';
import { PublishContentDialog } from './PublishContentDialog';
import { ApplyPanel, AssetImage, cardFailure, EmptyLibrary, ErrorBanner, GRID_CLASSES, HoverPreview, LibraryHeader, PackCardTop, PackDeleteConfirm, Placeholders, PublishOrIncluded, UploadYourOwnTile } from './shared';
import { useLibrary } from './useLibrary';

export function IconsPage({ connectionStatus }: ScreenProps) {
  const { contentClient } = useServices();
  const lib = useLibrary(contentClient, 'iconpacks', 'Failed to load icon packs');
  const [open, setOpen] = useState<ContentItem | null>(null);
  const [deleting, setDeleting] = useState<string | null>(null);
  const [publishing, setPublishing] = useState<ContentItem | null>(null);
  const upload = useRef<HTMLButtonElement>(null);

  const remove = async (id: string) => {
    setDeleting(id);
    try {
      await contentClient.deleteContent('iconpacks', id);
      lib.setPacks((packs) => packs.filter((p) => p.id !== id));
      setOpen((o) => (o?.id === id ? null : o));
    } catch (err) {
      lib.setError((err instanceof Error && err.message) || 'Failed to delete pack');
    } finally {
      setDeleting(null);
    }
  };

  const changed = (item: ContentItem) => {
    lib.setPacks((packs) => withPack(packs, item));
    setOpen(item);
  };

  return (
    <PageLayout title="Icons" connectionStatus={connectionStatus}>
      <div className="mx-auto max-w-7xl space-y-5" data-tour="icons-content">
        <LibraryHeader
          title="Icons"
          line="Browse and manage icon packs for your buttons"
          upload={<ContentUploadButton type="iconpacks" buttonRef={upload} onInstalled={(item) => lib.setPacks((p) => withPack(p, item))} />}
        />
        {lib.error && <ErrorBanner text={lib.error} onRetry={lib.reload} />}
        {open ? (
          <FailureBoundary key={open.id} what="This icon pack" resetKey={open} fallback={cardFailure}>
            <IconPackDetail pack={open} onBack={() => setOpen(null)} onChanged={changed} />
          </FailureBoundary>
        ) : lib.loading || lib.connecting ? (
          <Placeholders count={5} connecting={lib.connecting} />
        ) : lib.packs.length === 0 ? (
          !lib.error && <EmptyLibrary title="No icon packs installed" line="Browse the marketplace to install icon packs." icon={<ImageIcon size={32} aria-hidden />} />
        ) : (
          <div className={GRID_CLASSES}>
            <UploadYourOwnTile
              onPress={() => upload.current?.click()}
              footer="Click to upload icons"
              text={
                <>
                  <strong>Icons</strong> are a way to personalize your <strong>Buttons</strong>. Upload your own or browse the <strong>Marketplace</strong>.
                </>
              }
            />
            {lib.packs.map((pack, i) => (
              <FailureBoundary key={typeof pack?.id === 'string' ? pack.id : `bad-${i}`} what="This icon pack" resetKey={pack} fallback={cardFailure}>
                <IconPackCard pack={pack} deleting={deleting === pack.id} onOpen={() => setOpen(pack)} onDelete={() => void remove(pack.id)} onPublish={() => setPublishing(pack)} />
              </FailureBoundary>
            ))}
          </div>
        )}
      </div>
      {publishing && <PublishContentDialog isOpen onClose={() => setPublishing(null)} item={publishing} contentType="iconpacks" />}
    </PageLayout>
  );
}

function IconPackCard({ pack, deleting, onOpen, onDelete, onPublish }: { pack: ContentItem; deleting: boolean; onOpen(): void; onDelete(): void; onPublish(): void }) {
  const view = packView(pack);
  const [hover, setHover] = useState(false);
  const first = view.assets[0];
  return (
    <div
      role="button"
      tabIndex={0}
      aria-label={`Open ${view.name}`}
      onClick={onOpen}
      onKeyDown={(e) => e.key === 'Enter' && e.target === e.currentTarget && onOpen()}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      className="flex min-w-0 cursor-pointer flex-col rounded-lg border border-edge-subtle bg-surface-raised hover:border-amber-400"
    >
      <PackCardTop
        thumb={first ? <AssetImage path={first} className="h-full w-full object-contain" /> : <ImageIcon size={20} aria-hidden className="text-gray-500" />}
        name={view.name}
        line={iconCountLine(view.assets.length, view.author, ' · by ')}
        actions={
          <>
            <PublishOrIncluded uploaded={view.uploaded} name={view.name} onPublish={onPublish} />
            <PackDeleteConfirm name={view.name} disabled={deleting} onDelete={onDelete} />
          </>
        }
      />
      <div className="border-t border-edge-subtle px-3 py-2 text-xs">
        <p className="text-gray-500">Icons</p>
        <p>{view.assets.length}</p>
      </div>
      {first && (
        <HoverPreview shown={hover}>
          <AssetImage path={first} className="max-h-[10rem] max-w-full object-contain" />
        </HoverPreview>
      )}
    </div>
  );
}

function IconPackDetail({ pack, onBack, onChanged }: { pack: ContentItem; onBack(): void; onChanged(item: ContentItem): void }) {
  const { contentClient } = useServices();
  const view = packView(pack);
  const [chosen, setChosen] = useState<{ address: string; name: string } | null>(null);
  const [deleting, setDeleting] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  const removeIcon = async (file: string) => {
    setDeleting(file);
    try {
      onChanged(await contentClient.deleteAsset({ type: 'iconpacks', packId: view.id, assetFilename: file }));
    } catch (err) {
      setError((err instanceof Error && err.message) || 'Failed to delete icon');
    } finally {
      setDeleting(null);
    }
  };

  return (
    <section className="space-y-4">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="flex min-w-0 items-start gap-2">
          <button type="button" aria-label="Back to icon packs" onClick={onBack} className="rounded p-1 hover:bg-white/10">
            <ArrowLeft size={18} aria-hidden />
          </button>
          <div className="min-w-0">
            <h3 className="truncate text-xl font-semibold">{view.name}</h3>
            <p className="text-sm text-gray-400">{iconCountLine(view.assets.length, view.author, ' by ')}</p>
          </div>
        </div>
        <ContentUploadButton type="iconpacks" label="Add Icons" packId={view.id} onInstalled={onChanged} />
      </div>
      {error && (
        <div role="alert" className="flex items-center justify-between gap-2 rounded border border-red-500/40 bg-red-500/10 px-3 py-2 text-sm text-red-300">
          <span className="break-words">{error}</span>
          <button type="button" aria-label="Dismiss error" onClick={() => setError(null)}>
            <X size={14} aria-hidden />
          </button>
        </div>
      )}
      {view.assets.length === 0 ? (
        <p className="text-sm text-gray-400">No icons in this pack.</p>
      ) : (
        <div className="grid grid-cols-4 gap-2 sm:grid-cols-6 md:grid-cols-8 lg:grid-cols-10 xl:grid-cols-12">
          {view.assets.map((path) => (
            <IconTile key={path} path={path} disabled={deleting !== null} onApply={() => setChosen({ address: contentFileUrl(path), name: assetFileName(path) })} onDelete={() => void removeIcon(assetFileName(path))} />
          ))}
        </div>
      )}
      {chosen && <ApplyIconDialog icon={chosen} onClose={() => setChosen(null)} />}
    </section>
  );
}

function IconTile({ path, disabled, onApply, onDelete }: { path: string; disabled: boolean; onApply(): void; onDelete(): void }) {
  const name = assetFileName(path);
  const [asking, setAsking] = useState(false);
  if (asking) {
    return (
      <div onClick={(e) => e.stopPropagation()} className="flex aspect-square flex-col items-center justify-center gap-1 rounded border border-red-500/40 text-xs">
        <span className="text-red-300">Delete?</span>
        <div className="flex gap-1">
          <button
            type="button"
            disabled={disabled}
            aria-label={`Confirm delete icon ${name}`}
            onClick={() => {
              setAsking(false);
              onDelete();
            }}
            className="rounded p-0.5 text-red-400 hover:bg-red-500/20"
          >
            <Check size={14} aria-hidden />
          </button>
          <button type="button" aria-label="Cancel delete" onClick={() => setAsking(false)} className="rounded p-0.5 hover:bg-white/10">
            <X size={14} aria-hidden />
          </button>
        </div>
      </div>
    );
  }
  return (
    <div className="group relative aspect-square">
      <button
        type="button"
        disabled={disabled}
        title={name}
        aria-label={`Apply icon ${name} to a button`}
        onClick={onApply}
        className="flex h-full w-full items-center justify-center rounded border border-edge-subtle bg-black/20 p-1 hover:border-amber-400 disabled:opacity-50"
      >
        <AssetImage path={path} className="h-full w-full object-contain" />
      </button>
      <button
        type="button"
        disabled={disabled}
        aria-label={`Delete icon ${name}`}
        onClick={() => setAsking(true)}
        className="absolute right-0.5 top-0.5 rounded bg-black/60 p-0.5 text-gray-300 opacity-0 hover:text-red-400 focus:opacity-100 group-hover:opacity-100"
      >
        <Trash2 size={12} aria-hidden />
      </button>
    </div>
  );
}

function ApplyIconDialog({ icon, onClose }: { icon: { address: string; name: string }; onClose(): void }) {
  const { pageService, commands } = useServices();
  const { profileStore } = useStores();
  const [profiles] = useState(() => profileStore.getProfiles());
  const [openProfile, setOpenProfile] = useState<string | null>(null);
  const [openPage, setOpenPage] = useState<string | null>(null);
  const [pages, setPages] = useState<Record<string, Page[]>>({});
  const [placements, setPlacements] = useState<Record<string, Placement[]>>({});
  const [loadingId, setLoadingId] = useState<string | null>(null);
  const [applying, setApplying] = useState(false);
  const [applied, setApplied] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  const toggleProfile = async (id: string) => {
    if (openProfile === id) {
      setOpenProfile(null);
      setOpenPage(null);
      return;
    }
    setOpenProfile(id);
    setOpenPage(null);
    if (pages[id]) return;
    setLoadingId(id);
    try {
      const list = await pageService.listPages(id);
      setPages((p) => ({ ...p, [id]: list }));
    } catch (err) {
      setError(`Could not load pages: ${err instanceof Error ? err.message : String(err)}`);
    } finally {
      setLoadingId(null);
    }
  };

  const togglePage = async (id: string) => {
    if (openPage === id) {
      setOpenPage(null);
      return;
    }
    setOpenPage(id);
    if (placements[id]) return;
    setLoadingId(id);
    try {
      const page = await pageService.getPage(id);
      setPlacements((p) => ({ ...p, [id]: Array.isArray(page?.buttons) ? page.buttons : [] }));
    } catch (err) {
      setError(`Could not load page buttons: ${err instanceof Error ? err.message : String(err)}`);
    } finally {
      setLoadingId(null);
    }
  };

  const apply = async (pageId: string, placement: Placement) => {
    if (applying) return;
    setApplying(true);
    setError(null);
    try {
      const button = { ...placement.button, background: { type: 'image', value: icon.address } };
      const ack = await commands.sendCommand('page:updateButton', { pageId, placementId: placement.id, button });
      // An answer without success is a failure, whatever else it holds.
      if (!ack?.success) throw new Error(ack?.error || 'The backend did not apply it');
      setApplied(placement.id);
    } catch (err) {
      setError(`Failed to apply: ${err instanceof Error ? err.message : String(err)}`);
    } finally {
      setApplying(false);
    }
  };

  return (
    <ApplyPanel label="Apply icon to button" heading="Apply to Button" sub={icon.name} onClose={onClose}>
      <img src={icon.address} alt={icon.name || 'Selected icon'} className="h-12 w-12 object-contain" />
      {error && <p role="alert" className="text-sm text-red-300">{error}</p>}
      <p className="text-sm text-gray-300">Choose a profile, page, and button:</p>
      {profiles.length === 0 ? (
        <p className="text-sm text-gray-400">No profiles found.</p>
      ) : (
        <ul className="space-y-1">
          {profiles.map((profile) => (
            <li key={profile.id}>
              <Row open={openProfile === profile.id} label={String(profile.name ?? profile.id)} loading={loadingId === profile.id} onClick={() => void toggleProfile(profile.id)} />
              {openProfile === profile.id && pages[profile.id] && (
                <ul className="ml-4 space-y-1">
                  {pages[profile.id].length === 0 && <li className="text-sm text-gray-400">No pages.</li>}
                  {pages[profile.id].map((page) => (
                    <li key={page.id}>
                      <Row open={openPage === page.id} label={String(page.name ?? page.id)} loading={loadingId === page.id} onClick={() => void togglePage(page.id)} />
                      {openPage === page.id && placements[page.id] && (
                        <ul className="ml-4 space-y-1">
                          {placements[page.id].length === 0 && <li className="text-sm text-gray-400">No buttons on this page.</li>}
                          {placements[page.id].map((placement) => (
                            <li key={placement.id}>
                              <button
                                type="button"
                                disabled={applying}
                                onClick={() => void apply(page.id, placement)}
                                className={`flex w-full items-center gap-2 rounded px-2 py-1 text-left text-sm hover:bg-white/10 disabled:opacity-50 ${applied === placement.id ? 'text-amber-300' : ''}`}
                              >
                                {applied === placement.id && <Check size={14} aria-hidden />}
                                <span className="truncate">{placementLabel(placement)}</span>
                              </button>
                            </li>
                          ))}
                        </ul>
                      )}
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

function Row({ open, label, loading, onClick }: { open: boolean; label: string; loading: boolean; onClick(): void }) {
  return (
    <button type="button" aria-expanded={open} onClick={onClick} className="flex w-full items-center gap-1 rounded px-2 py-1 text-left text-sm hover:bg-white/10">
      {open ? <ChevronDown size={14} aria-hidden /> : <ChevronRight size={14} aria-hidden />}
      <span className="truncate">{label}</span>
      {loading && <span className="text-xs text-gray-400">loading...</span>}
    </button>
  );
}
