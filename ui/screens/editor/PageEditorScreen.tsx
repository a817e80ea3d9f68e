// The page editor: one page of a profile laid out on its canvas, with the
// profile's other pages a tab or a key away. The header leads back and between
// pages; the left panel is the page's, the centre holds the toolbar, the shape
// palette and the canvas, the right panel the selection's.
import { Pin, X } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { matchPath, useNavigate, useParams } from 'react-router-dom';
import { SIDEBAR_WIDTH, Sidebar } from '../../wiring/frame/Sidebar';
import type { ScreenProps } from '../../wiring/screenProps';
import { useServices } from '../../wiring/services';
import { useStores } from '../../wiring/stores';
import { useStore } from '../../wiring/useStore';
import { browserStorage } from '../../core/browserStorage';
import type { PinnedOverride, Placement, Position, Size } from '../../core/records/Page';
import type { PageChanges } from '../../core/services/PageService';
import { errorText, requestOk } from '../../core/services/backendChannel';
import type { CommandResult } from '../../core/services/ButtonService';
import { ConfirmDialog } from '../../kit/ConfirmDialog';
import { FailureBoundary, FailureNote } from '../../kit/FailureBoundary';
import { UiButton } from '../../kit/UiButton';
import { CanvasToolbar } from './CanvasToolbar';
import { EditorController } from './EditorController';
import { EditorHeader } from './EditorHeader';
import { editorKeyAction, isForeignUndo, pageKeyAction } from './editorKeys';
import {
  CENTRE_BOX,
  CENTRE_PADDING,
  LEFT_PANEL,
  RIGHT_PANEL,
  clampWidth,
  fitPanels,
  readViewMode,
  readWidth,
  sidebarMustCollapse,
  storeViewMode,
  storeWidth,
  type EditorViewMode,
} from './editorLayout';
import type { ButtonPanelEdits, ButtonPanelProps, ButtonPanelSlot } from './buttonPanelSlot';
import { LeftPanel, SelectionPanel } from './EditorPanels';
import { placementActions } from './integrationMenu';
import { PageCanvas } from './PageCanvas';
import { PageSettingsPanel } from './pageSettings/PageSettingsPanel';
import type { LibraryOperations } from './library/ButtonLibrary';
import { EDITOR_PATH, neighbours as neighboursOf } from './pageTabs';
import { PanelResizeHandle } from './PanelResizeHandle';
import type { PaletteLook } from './paletteLook';
import { ShapePalette } from './ShapePalette';
import { useWidth } from './useWidth';

export interface PageEditorScreenProps extends ScreenProps {
  /** Fills the right panel while something is selected (see buttonPanelSlot.ts). */
  buttonPanel: ButtonPanelSlot;
  storage?: Storage | null;
}

const PINNED_NOTICE =
  "You're editing the source button. Changes affect every page that pins it. Use right-click → Override on this page to change just this page.";

function FullScreen({ children }: { children: ReactNode }) {
  return (
    <div className="flex h-full w-full overflow-hidden">
      <Sidebar />
      <div className="flex flex-1 flex-col items-center justify-center gap-4 p-6 text-center">{children}</div>
    </div>
  );
}

function ButtonPanelHost({ slot, ...props }: ButtonPanelProps & { slot: ButtonPanelSlot }) {
  return slot(props);
}

export function PageEditorScreen({ connectionStatus, buttonPanel, storage = browserStorage() }: PageEditorScreenProps) {
  const { profileId = '', pageId = '' } = useParams();
  const stores = useStores();
  const { pageStore, buttonStore, profileStore } = stores;
  const { commands } = useServices();
  const navigate = useNavigate();

  const route = useRef({ profileId, pageId });
  useLayoutEffect(() => {
    route.current = { profileId, pageId };
  });
  const openPage = useCallback((id: string) => navigate(`/profiles/${route.current.profileId}/pages/${id}`), [navigate]);

  const [controller] = useState(() => {
    const c = new EditorController(stores);
    c.setRoute(profileId, pageId);
    return c;
  });
  useEffect(() => controller.attach(), [controller]);
  useEffect(() => {
    const open = (id: unknown) => openPage(String(id));
    controller.on(EditorController.OPEN_PAGE, open);
    return () => controller.removeListener(EditorController.OPEN_PAGE, open);
  }, [controller, openPage]);
  useLayoutEffect(() => controller.setRoute(profileId, pageId), [controller, profileId, pageId]);
  const view = useStore(controller, (c) => c.getView());

  const profile = useStore(profileStore, (s) => s.getProfileById(profileId), [profileId]);
  const allPages = useStore(pageStore, (s) => s.getPages());
  const storeLoading = useStore(pageStore, (s) => s.getLoading());
  const error = useStore(pageStore, (s) => s.getError());
  // The page store holds one profile's pages: never show another profile's.
  const pages = useMemo(() => allPages.filter((p) => p.profileId === profileId), [allPages, profileId]);
  const near = neighboursOf(pages, pageId);
  const pagesRef = useRef(pages);
  useLayoutEffect(() => {
    pagesRef.current = pages;
  });
  // The address changes as soon as a page is asked for, the screen a render later (later still on a
  // busy machine): a key pressed in between goes on from the page asked for, not the one still shown.
  const nearAskedFor = useCallback(
    () => neighboursOf(pagesRef.current, matchPath(EDITOR_PATH, window.location.pathname)?.params.pageId ?? route.current.pageId),
    [],
  );

  // Loading: the profile's pages when the profile changes, the page and then its library when the page does.
  const [opened, setOpened] = useState(false);
  useEffect(() => void pageStore.loadPages(profileId), [pageStore, profileId]);
  useEffect(() => {
    let current = true;
    void (async () => {
      const page = await pageStore.setActivePage(pageId);
      if (!page) console.error('Failed to load page:', pageStore.getError());
      if (!current) return;
      controller.pageLoadEnded(pageId);
      setOpened(true);
      await buttonStore.loadButtons(profileId);
      if (buttonStore.getError()) console.error('Failed to load buttons:', buttonStore.getError());
    })();
    return () => {
      current = false;
    };
  }, [pageStore, buttonStore, controller, profileId, pageId]);

  // Page switches asked for by a live context (a game, an integration) or by a profile switch.
  useEffect(
    () =>
      pageStore.addChangeListener(() => {
        const next = pageStore.consumeContextSwitch();
        if (next && next.pageId !== route.current.pageId) openPage(next.pageId);
      }),
    [pageStore, openPage],
  );
  useEffect(
    () =>
      profileStore.addChangeListener(() => {
        const next = profileStore.consumePendingPageNavigation();
        const activeProfile = profileStore.activeProfile;
        if (next && next !== route.current.pageId && activeProfile) navigate(`/profiles/${activeProfile}/pages/${next}`);
      }),
    [profileStore, navigate],
  );

  // View mode and panel widths.
  const [viewMode, setViewMode] = useState<EditorViewMode>(() => readViewMode(storage));
  const [leftWidth, setLeftWidth] = useState(() => readWidth(storage, LEFT_PANEL));
  const [rightWidth, setRightWidth] = useState(() => readWidth(storage, RIGHT_PANEL[viewMode]));
  // A window too narrow for the stored widths draws the panels narrower, and then the sidebar collapsed.
  // The editor fills the window, the sidebar expanded unless there is no room for it.
  const [frame, frameWidth] = useWidth(() => window.innerWidth);
  const [column, columnWidth] = useWidth(() =>
    sidebarMustCollapse(window.innerWidth, SIDEBAR_WIDTH.expanded, RIGHT_PANEL[viewMode].min)
      ? window.innerWidth - SIDEBAR_WIDTH.collapsed
      : window.innerWidth - SIDEBAR_WIDTH.expanded,
  );
  const compactSidebar = frameWidth !== null && sidebarMustCollapse(frameWidth, SIDEBAR_WIDTH.expanded, RIGHT_PANEL[viewMode].min);
  const drawn = columnWidth === null ? { left: leftWidth, right: rightWidth } : fitPanels(columnWidth, leftWidth, rightWidth, RIGHT_PANEL[viewMode].min);
  const widths = useRef({ left: leftWidth, right: rightWidth, mode: viewMode, drawn });
  useLayoutEffect(() => {
    widths.current = { left: leftWidth, right: rightWidth, mode: viewMode, drawn };
  });
  const switchView = (mode: EditorViewMode) => {
    setViewMode(mode);
    storeViewMode(storage, mode);
    setRightWidth(readWidth(storage, RIGHT_PANEL[mode]));
  };

  // Running a button, and what its result asks for next.
  const applyResult = useCallback(
    (result: CommandResult) => {
      if (result.navigatePage) openPage(result.navigatePage);
      const near = nearAskedFor();
      const target = result.navigateRelative === 'next' ? near.next : result.navigateRelative === 'prev' ? near.previous : null;
      if (target) openPage(target);
    },
    [openPage, nearAskedFor],
  );
  const edits = useMemo<ButtonPanelEdits>(
    () => ({
      updateButton: (placementId, changes) => controller.updateButton(placementId, changes),
      updateSelectedButtons: (changes) => controller.updateSelectedButtons(changes),
      updatePlacementGeometry: (changes) => controller.updatePlacementGeometry(changes),
      batchGeometry: (partial) => controller.batchGeometry(partial),
      askRemoveSelection: () => controller.askRemoveSelection(),
      close: () => controller.clearSelection(),
      applyResult,
    }),
    [controller, applyResult],
  );
  const execute = useCallback(
    async (placement: Placement) => {
      if (placement._isPinned || !placement.button?.id) return;
      try {
        const ack = await requestOk(commands, 'command:execute', { buttonId: placement.button.id }, 'The button could not be run');
        applyResult(ack.result && typeof ack.result === 'object' ? ack.result : {});
      } catch (err) {
        controller.showBanner(`Execution failed: ${errorText(err, 'unknown error')}`);
      }
    },
    [commands, applyResult, controller],
  );

  // Keys on the whole document; a dialog that is open keeps its keys to itself.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      // Whatever is open: no field may change from a key pressed outside it.
      if (isForeignUndo({ key: e.key, ctrlKey: e.ctrlKey, metaKey: e.metaKey, target: e.target })) return e.preventDefault();
      if (controller.getView().removing !== null || document.querySelector('[aria-modal="true"]')) return;
      const press = { key: e.key, ctrlKey: e.ctrlKey, metaKey: e.metaKey, target: e.target };
      const pageAction = pageKeyAction(press);
      if (pageAction) {
        e.preventDefault();
        const near = nearAskedFor();
        const target = pageAction === 'previous' ? near.previous : near.next;
        if (target) openPage(target);
        return;
      }
      switch (editorKeyAction(press, controller.getView().selected.length > 0)) {
        case 'clearSelection':
          return controller.clearSelection();
        case 'removeSelection':
          e.preventDefault();
          return controller.askRemoveSelection();
        case 'selectAll':
          e.preventDefault();
          return controller.selectAll();
        case 'copy':
          return controller.copySelection();
        case 'paste':
          return controller.pastePlacements();
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [controller, openPage, nearAskedFor]);

  // The left panel: the library and what it asks of the editor.
  const libraryButtons = useStore(buttonStore, (s) => s.getButtons());
  const library = useMemo<LibraryOperations>(
    () => ({
      place: (button) => void controller.placeLibraryButton(button),
      addCentred: () => void controller.addButton(),
      focus: (buttonId) => controller.focusButton(buttonId),
    }),
    [controller],
  );
  // What the canvas asks of the editor, the same functions on every render: the
  // canvas (and the page settings) redraw only when what they show changes.
  const canvasRequests = useMemo(
    () => ({
      onSelectPlacement: (id: string, additive: boolean) => controller.selectPlacement(id, additive),
      onDeselectAll: () => controller.deselectAll(),
      onOpenPlacement: (p: Placement) => controller.openPlacement(p),
      onExecutePlacement: (p: Placement) => void execute(p),
      onMovePlacement: (id: string, position: Position, preview: boolean) => controller.movePlacement(id, position, preview),
      onResizePlacement: (id: string, geometry: { size: Size; position: Position }, preview: boolean) => controller.resizePlacement(id, geometry, preview),
      onSetPinnedOverride: (pid: string, buttonId: string, override: PinnedOverride) => controller.setPinnedOverride(pid, buttonId, override),
      onResetPinnedOverride: (pid: string, buttonId: string) => controller.resetPinnedOverride(pid, buttonId),
      onUnpinFromPage: (pid: string, buttonId: string) => controller.unpinFromPage(pid, buttonId),
      onAddButtonAt: (position: Position) => void controller.addButton(position),
      onDropLibraryButton: (buttonId: string, position: Position) => {
        const button = buttonStore.getButtonById(buttonId);
        if (button) void controller.placeLibraryButton(button, position);
      },
      onCopyPlacement: (p: Placement) => controller.copyPlacements(p),
      onPastePlacement: (point?: Position) => controller.pastePlacements(point),
      onDeletePlacement: (p: Placement) => controller.deletePlacement(p),
    }),
    [controller, execute, buttonStore],
  );
  const updatePage = useCallback((changes: PageChanges, id?: string) => controller.updatePage(changes, id), [controller]);
  const setPalette = useCallback((changes: Partial<PaletteLook>) => controller.setPalette(changes), [controller]);

  const [snapToGrid, setSnapToGrid] = useState(true);
  const [showGrid, setShowGrid] = useState(true);
  const actions = useMemo(() => placementActions(view.placements), [view.placements]);

  const page = view.page;
  if (!page) {
    if (!opened || storeLoading) {
      return (
        <FullScreen>
          <p className="text-gray-400">Loading page editor...</p>
        </FullScreen>
      );
    }
    return (
      <FullScreen>
        <p className="text-red-400">{error ?? 'This page could not be found.'}</p>
        <UiButton variant="outline" onClick={() => navigate(`/profiles/${profileId}`)}>
          Back to Profile
        </UiButton>
      </FullScreen>
    );
  }

  const removing = view.removing;
  return (
    <div ref={frame} className="flex h-full w-full overflow-hidden">
      <Sidebar compact={compactSidebar} />
      <div ref={column} className="flex min-w-0 flex-1 flex-col">
        <EditorHeader
          profileId={profileId}
          profile={profile}
          page={page}
          pages={pages}
          routePageId={pageId}
          neighbours={near}
          viewMode={viewMode}
          actions={actions}
          connectionStatus={connectionStatus}
          onOpenPage={openPage}
          onViewMode={switchView}
        />
        <div className="flex min-h-0 flex-1">
          <LeftPanel width={drawn.left}>
            <FailureBoundary what="The page settings" resetKey={page} fallback={(failure) => <FailureNote {...failure} className="m-2" />}>
              <PageSettingsPanel
                page={page}
                profileId={profileId}
                buttons={libraryButtons}
                onUpdatePage={updatePage}
                library={library}
                storage={storage}
              />
            </FailureBoundary>
          </LeftPanel>
          <PanelResizeHandle
            label="Resize page settings panel"
            direction={1}
            // A drag moves the edge from where it is drawn.
            onResize={(delta) => setLeftWidth((w) => clampWidth(Math.min(w, widths.current.drawn.left) + delta, LEFT_PANEL))}
            onRelease={() => storeWidth(storage, LEFT_PANEL, widths.current.left)}
          />
          <main className="@container flex flex-1 flex-col gap-2 overflow-auto" style={{ minWidth: CENTRE_BOX, padding: CENTRE_PADDING / 2 }}>
            {view.banner && (
              <div role="alert" className="rounded-md border border-red-500/50 bg-red-500/15 px-3 py-2 text-sm text-red-300">
                {view.banner}
              </div>
            )}
            {view.pinnedNotice && (
              <div role="status" className="flex items-start gap-2 rounded-md border border-amber-500/50 bg-amber-500/10 px-3 py-2 text-sm text-amber-200">
                <Pin size={14} className="mt-0.5 shrink-0" aria-hidden />
                <p className="flex-1">{PINNED_NOTICE}</p>
                <button
                  type="button"
                  aria-label="Dismiss pinned source button notice"
                  onClick={() => controller.dismissPinnedNotice()}
                  className="rounded p-0.5 text-amber-300 hover:bg-amber-500/20"
                >
                  <X size={14} />
                </button>
              </div>
            )}
            <CanvasToolbar
              page={page}
              snapToGrid={snapToGrid}
              showGrid={showGrid}
              selectedCount={view.selected.length}
              onToggleSnap={() => setSnapToGrid((s) => !s)}
              onToggleGrid={() => setShowGrid((g) => !g)}
              onRemoveSelected={() => controller.askRemoveSelection()}
              onAddButton={() => void controller.addButton()}
            />
            <ShapePalette look={view.palette} onChange={setPalette} />
            <FailureBoundary what="The page canvas" resetKey={page}>
              <PageCanvas
                page={page}
                profile={profile}
                placements={view.placements}
                selectedIds={view.selection}
                previews={view.previews}
                snapToGrid={snapToGrid}
                showGrid={showGrid}
                hasCopied={view.hasCopied}
                {...canvasRequests}
              />
            </FailureBoundary>
          </main>
          <PanelResizeHandle
            label="Resize button properties panel"
            direction={-1}
            onResize={(delta) => setRightWidth((w) => clampWidth(Math.min(w, widths.current.drawn.right) + delta, RIGHT_PANEL[widths.current.mode]))}
            onRelease={() => storeWidth(storage, RIGHT_PANEL[widths.current.mode], widths.current.right)}
          />
          <SelectionPanel width={drawn.right}>
            {view.selected.length > 0 && (
              <FailureBoundary what="The button editor" resetKey={view.selected} fallback={(failure) => <FailureNote {...failure} className="m-3" />}>
                <ButtonPanelHost slot={buttonPanel} selected={view.selected} page={page} profileId={profileId} edits={edits} />
              </FailureBoundary>
            )}
          </SelectionPanel>
        </div>
      </div>
      <ConfirmDialog
        isOpen={removing !== null}
        title="Remove Button"
        message={removing !== null && removing > 1 ? `Remove ${removing} buttons from the page?` : 'Remove this button from the page?'}
        confirmLabel="Remove"
        onConfirm={() => controller.confirmRemove()}
        onCancel={() => controller.cancelRemove()}
      />
    </div>
  );
}
