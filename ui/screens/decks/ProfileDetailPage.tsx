// The pages of one profile: create, edit, delete and open them, order them, and
// sort them into coloured groups by dragging cards between sections.
import { ArrowLeft, FolderPlus, Plus, RefreshCw, X } from 'lucide-react';
import { useCallback, useEffect, useState, type DragEvent } from 'react';
import { useNavigate, useParams } from 'react-router-dom';
import { PageLayout } from '../../wiring/frame/PageLayout';
import type { ScreenProps } from '../../wiring/screenProps';
import { useServices } from '../../wiring/services';
import { useStores } from '../../wiring/stores';
import { useStore } from '../../wiring/useStore';
import { readPageGroups, textField, type Page, type PageFormData, type PageGroup } from '../../core/records';
import { FailureBoundary, FailureNote } from '../../kit/FailureBoundary';
import { UiButton } from '../../kit/UiButton';
import { GroupForm } from './GroupForm';
import { NavButtonsDialog, type NavButtonOffer } from './NavButtonsDialog';
import { PageCard } from './PageCard';
import { PageForm } from './PageForm';
import { PageGroupSection } from './PageGroupSection';
import {
  UNGROUPED_KEY,
  computePageDrop,
  markerEdges,
  movePageInOrder,
  readCollapsed,
  splitPagesByGroup,
  targetOverCard,
  withoutPage,
  writeCollapsed,
  type CollapsedMap,
  type DropTarget,
} from './pageGroups';
import { CARD_GRID } from './cardGrid';
import { browserStorage } from '../../core/browserStorage';
import { errorText } from '../../core/services/backendChannel';

export interface ProfileDetailPageProps extends ScreenProps {
  storage?: Storage | null;
}

export function ProfileDetailPage(props: ProfileDetailPageProps) {
  const { profileId = '' } = useParams();
  // Everything the screen holds starts anew for another profile.
  return <ProfilePages key={profileId} profileId={profileId} {...props} />;
}

function ProfilePages({ profileId, connectionStatus, storage = browserStorage() }: ProfileDetailPageProps & { profileId: string }) {
  const { profileStore, pageStore, buttonStore } = useStores();
  const { pageService } = useServices();
  const navigate = useNavigate();
  const profile = useStore(profileStore, (s) => s.getProfileById(profileId), [profileId]);
  const allPages = useStore(pageStore, (s) => s.getPages());
  const loading = useStore(pageStore, (s) => s.getLoading());
  const error = useStore(pageStore, (s) => s.getError());
  // The page store holds one profile's pages: never show another profile's.
  const pages = allPages.filter((p) => p.profileId === profileId);

  const [form, setForm] = useState<{ page: Page | null } | null>(null);
  const [formGroup, setFormGroup] = useState<string | null>(null);
  const [groupFormOpen, setGroupFormOpen] = useState(false);
  const [collapsed, setCollapsed] = useState<CollapsedMap>(() => readCollapsed(storage, profileId));
  const [draggedId, setDraggedId] = useState<string | null>(null);
  const [target, setTarget] = useState<DropTarget | null>(null);
  const [offer, setOffer] = useState<NavButtonOffer | null>(null);

  const refresh = useCallback(async () => {
    await pageStore.loadPages(profileId);
    await buttonStore.loadButtons(profileId);
  }, [pageStore, buttonStore, profileId]);
  useEffect(() => void refresh(), [refresh]);

  // Groups as they can be drawn; a save writes them so, without what could not be read.
  const { groups, problems: groupProblems } = readPageGroups(profile, pages);
  const order: string[] = Array.isArray(profile?.pages) ? profile.pages.filter((id): id is string => typeof id === 'string') : [];
  const grouped = groups.length > 0;
  const sections = splitPagesByGroup(pages, order, groups);

  // A refused save leaves the screen as the records are and says why; the next save that goes through clears it.
  const [saveError, setSaveError] = useState<string | null>(null);
  const saved = () => setSaveError(null);
  const refused = (err: unknown) => setSaveError(errorText(err, 'The backend did not answer'));
  const saveGroups = (next: PageGroup[]) => void profileStore.updateProfile(profileId, { pageGroups: next }).then(saved, refused);
  const savePages = async (next: string[]) => {
    try {
      await profileStore.updateProfile(profileId, { pages: next });
      saved();
      await pageStore.loadPages(profileId);
    } catch (err) {
      refused(err);
    }
  };

  const toggleCollapsed = (key: string) => {
    const next = { ...collapsed, [key]: !collapsed[key] };
    setCollapsed(next);
    writeCollapsed(storage, profileId, next);
  };

  const clearDrag = () => {
    setDraggedId(null);
    setTarget(null);
  };

  const drop = (section: string | null) => (e: DragEvent) => {
    e.preventDefault();
    e.stopPropagation();
    const shownUngrouped = (grouped ? sections.ungrouped : pages).map((p) => p.id);
    const outcome = computePageDrop({ draggedId, pages: profile ? order : null, groups, section, target, shownUngrouped });
    clearDrag();
    if (!outcome) return;
    saveGroups(outcome.groups);
    if (outcome.pages) void savePages(outcome.pages);
  };

  const overSection = (section: string | null, count: number) => (e: DragEvent) => {
    if (!draggedId) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'move';
    if (grouped && (target?.groupId !== section || target.index !== count || target.side !== null)) setTarget({ groupId: section, index: count, side: null });
  };

  const card = (section: string | null, list: Page[], withMoves: boolean) => (page: Page, index: number) => {
    const edges = markerEdges(target, section, index, page.id === draggedId);
    const moveBy = (delta: -1 | 1) => {
      const next = movePageInOrder(order, page.id, delta);
      if (next) void savePages(next);
    };
    return (
      <FailureBoundary key={page.id} what="This page" resetKey={page}>
        <PageCard
          page={page}
          onClick={(id) => navigate(`/profiles/${encodeURIComponent(profileId)}/pages/${encodeURIComponent(id)}`)}
          onEdit={(p) => setForm({ page: p })}
          onDelete={(id) => void deletePage(id)}
          showMoves={withMoves}
          onMoveUp={withMoves && index > 0 ? () => moveBy(-1) : undefined}
          onMoveDown={withMoves && index < list.length - 1 ? () => moveBy(1) : undefined}
          drag={{
            isDragged: page.id === draggedId,
            markLeft: edges.left,
            markRight: edges.right,
            onDragStart: (e) => {
              e.dataTransfer.effectAllowed = 'move';
              e.dataTransfer.setData('text/plain', page.id);
              setDraggedId(page.id);
            },
            onDragOver: (e) => {
              if (!draggedId) return;
              e.preventDefault();
              e.stopPropagation();
              e.dataTransfer.dropEffect = 'move';
              const next = targetOverCard(section, index, e.clientX, e.currentTarget.getBoundingClientRect());
              if (next.groupId !== target?.groupId || next.index !== target.index || next.side !== target.side) setTarget(next);
            },
            onDragEnd: clearDrag,
            onDrop: drop(section),
          }}
        />
      </FailureBoundary>
    );
  };

  const deletePage = async (pageId: string) => {
    const { groups: next, changed } = withoutPage(groups, pageId);
    try {
      await pageStore.deletePage(pageId);
    } catch {
      return;
    }
    if (changed) saveGroups(next);
  };

  const submitPage = async (data: PageFormData) => {
    if (form?.page) {
      await pageStore.updatePage(form.page.id, data);
      return;
    }
    const before = pages;
    const created = await pageStore.createPage(data);
    if (!created) return;
    if (formGroup) {
      const next = groups.map((g) => (g.id === formGroup ? { ...g, pageIds: [...g.pageIds, created.id] } : g));
      saveGroups(next);
    }
    if (before.length === 1) setOffer({ existing: before[0], created });
  };

  const createGroup = ({ name, color }: { name: string; color: string }) => {
    saveGroups([...groups, { id: crypto.randomUUID(), name, color, pageIds: [] }]);
    setGroupFormOpen(false);
  };

  const openCreate = () => {
    setFormGroup(null);
    setForm({ page: null });
  };

  const title = textField(profile?.name) || 'Profile';
  const description = textField(profile?.description);
  const empty = !loading && pages.length === 0 && !error;

  return (
    <PageLayout title={title} connectionStatus={connectionStatus}>
      <div className="@container mx-auto max-w-7xl space-y-5">
        <div className="flex flex-wrap items-start justify-between gap-4">
          <div className="flex min-w-0 flex-1 items-start gap-3">
            <button type="button" title="Back to Profiles" aria-label="Back to Profiles" onClick={() => navigate('/profiles')} className="mt-1 rounded p-1.5 text-gray-400 hover:bg-surface-hover hover:text-white">
              <ArrowLeft size={20} />
            </button>
            <div className="min-w-0">
              <h2 className="truncate text-2xl font-bold" title={title}>
                {title}
              </h2>
              <p className="truncate text-gray-400" title={description || undefined}>
                {description || 'Manage pages in this profile'}
              </p>
            </div>
          </div>
          <div className="flex gap-3">
            <UiButton variant="outline" className="inline-flex items-center gap-2" onClick={() => setGroupFormOpen((o) => !o)}>
              <FolderPlus size={16} aria-hidden /> New Group
            </UiButton>
            <UiButton variant="outline" className="inline-flex items-center gap-2" disabled={loading || connectionStatus !== 'connected'} onClick={() => void refresh()}>
              <RefreshCw size={16} className={loading ? 'animate-spin' : ''} aria-hidden /> Refresh
            </UiButton>
          </div>
        </div>
        {groupFormOpen && <GroupForm onCreate={createGroup} onClose={() => setGroupFormOpen(false)} />}
        {error && (
          <div role="alert" className="flex items-center justify-between gap-4 rounded-lg border border-red-500/40 bg-red-500/10 p-4 text-red-300">
            <span>{error}</span>
            <UiButton variant="outline" onClick={() => void refresh()}>
              Try Again
            </UiButton>
          </div>
        )}
        {saveError && (
          <div role="alert" className="flex items-center justify-between gap-4 rounded-lg border border-red-500/40 bg-red-500/10 p-3 text-sm text-red-300">
            <span className="min-w-0 break-words">The change was not saved: {saveError}</span>
            <button type="button" aria-label="Dismiss" onClick={saved} className="shrink-0 rounded p-1 text-red-300 hover:bg-red-500/20">
              <X size={14} aria-hidden />
            </button>
          </div>
        )}
        {groupProblems.length > 0 && (
          <div className="grid gap-2">
            {groupProblems.map((problem, i) =>
              problem.drawnAs === null ? (
                <FailureNote key={i} what="A page group" message={problem.text} />
              ) : (
                <FailureNote key={i} what={problem.drawnAs ? `The page group “${problem.drawnAs}”` : 'A page group'} verdict="is shown as far as it could be read." message={problem.text} />
              ),
            )}
          </div>
        )}
        <div data-tour="profile-pages">
          {loading ? (
            <div className={CARD_GRID}>
              <div className="min-h-36 animate-pulse rounded-lg bg-surface-raised" aria-label="Loading pages" />
            </div>
          ) : grouped ? (
            <div className="space-y-4">
              <UiButton data-tour="profile-create-page" className="inline-flex items-center gap-2" onClick={openCreate}>
                <Plus size={16} aria-hidden /> Create Page
              </UiButton>
              {sections.ungrouped.length > 0 && (
                <PageGroupSection
                  groupId={null}
                  name="Ungrouped"
                  pages={sections.ungrouped}
                  pageCount={sections.ungrouped.length}
                  collapsed={collapsed[UNGROUPED_KEY] === true}
                  onToggle={() => toggleCollapsed(UNGROUPED_KEY)}
                  isDropSection={draggedId !== null && target?.groupId === null}
                  onDragOver={overSection(null, sections.ungrouped.length)}
                  onDrop={drop(null)}
                  renderCard={card(null, sections.ungrouped, false)}
                />
              )}
              {sections.groups.map(({ group, pages: inGroup }) => (
                <FailureBoundary key={group.id} what="This page group" resetKey={group}>
                  <PageGroupSection
                    groupId={group.id}
                    name={group.name}
                    color={group.color}
                    pages={inGroup}
                    pageCount={inGroup.length}
                    collapsed={collapsed[group.id] === true}
                    onToggle={() => toggleCollapsed(group.id)}
                    isDropSection={draggedId !== null && target?.groupId === group.id}
                    onDragOver={overSection(group.id, inGroup.length)}
                    onDrop={drop(group.id)}
                    renderCard={card(group.id, inGroup, false)}
                    onRename={(name) => saveGroups(groups.map((g) => (g.id === group.id ? { ...g, name } : g)))}
                    onDelete={() => saveGroups(groups.filter((g) => g.id !== group.id))}
                  />
                </FailureBoundary>
              ))}
              {empty && <p className="text-gray-400">No pages yet. Click &quot;Create Page&quot; to get started.</p>}
            </div>
          ) : (
            <div
              className={CARD_GRID}
              onDragOver={(e) => {
                if (draggedId) e.preventDefault();
              }}
              onDrop={drop(null)}
            >
              <button
                type="button"
                data-tour="profile-create-page"
                onClick={openCreate}
                className="flex min-h-36 flex-col items-center justify-center gap-2 rounded-lg border-2 border-dashed border-edge p-4 text-center transition-colors hover:border-amber-400 hover:bg-surface-raised"
              >
                <Plus size={28} className="text-amber-400" aria-hidden />
                <span className="text-lg font-semibold">Create Page</span>
                <span className="text-sm text-gray-400">Pages are the canvas where you place Buttons.</span>
                <span className="mt-auto text-xs text-gray-500">Click to create</span>
              </button>
              {pages.map(card(null, pages, pages.length >= 2))}
              {empty && (
                <div className="flex min-h-36 flex-col items-center justify-center rounded-lg bg-surface-raised p-4 text-center">
                  <p className="font-semibold">No pages yet.</p>
                  <p className="mt-1 text-sm text-gray-400">Click &quot;Create Page&quot; to get started.</p>
                </div>
              )}
            </div>
          )}
        </div>
      </div>
      <PageForm
        isOpen={form !== null}
        onClose={() => setForm(null)}
        onSubmit={submitPage}
        page={form?.page ?? null}
        profileId={profileId}
        pageGroups={groups}
        selectedGroupId={formGroup}
        onGroupChange={setFormGroup}
      />
      {offer && <NavButtonsDialog offer={offer} service={pageService} onDone={() => setOffer(null)} />}
    </PageLayout>
  );
}
