// The page editor's controller for the placements of the open page: the
// selection, the geometry of gestures in progress, new buttons from the shape
// palette, removing, copying and pasting, writing a button edit to the
// placement and to its library button, and the optimistic page edits. Every
// backend request goes through the stores; the view reads `getView()`.
import type { ButtonFields } from '../../../protocol';
import { defaultButtonSize, fitToCanvas, pageLayout } from '../../core/canvas/geometry';
import { keepUnchanged } from '../../core/canvas/sharedRecords';
import type { Button } from '../../core/records/Button';
import type { Page, PinnedOverride, Placement, Position, Size } from '../../core/records/Page';
import type { Profile } from '../../core/records/Profile';
import { errorText } from '../../core/services/backendChannel';
import type { PageChanges } from '../../core/services/PageService';
import type { ButtonStore } from '../../core/stores/ButtonStore';
import { mergePinnedButtons } from '../../core/stores/mergePinnedButtons';
import type { PageStore } from '../../core/stores/PageStore';
import type { ProfileStore } from '../../core/stores/ProfileStore';
import { StoreBase } from '../../core/stores/StoreBase';
import type { PlacementPreview } from './PageCanvas';
import { PALETTE_START, newPaletteButton, type PaletteLook } from './paletteLook';
import { PendingEdits, centredPosition, pastePosition } from './placementEdits';

export const BANNER_MS = 4000;
export const GESTURE_BANNER_MS = 6000;

export interface EditorStores {
  pageStore: PageStore;
  buttonStore: ButtonStore;
  profileStore: ProfileStore;
}

export interface EditorView {
  /** The page shown: the store's active page with the edits in flight laid over it. */
  page: Page | null;
  /** The page's own placements, then the profile's pinned ones. */
  placements: readonly Placement[];
  selection: ReadonlySet<string>;
  selected: readonly Placement[];
  /** The library id of the pinned button being edited through its pinned copy. */
  pinnedNotice: string | null;
  previews: Readonly<Record<string, PlacementPreview>>;
  hasCopied: boolean;
  banner: string | null;
  palette: PaletteLook;
  /** How many buttons the open "Remove Button" confirmation is about; null while closed. */
  removing: number | null;
}

const NO_SELECTION: ReadonlySet<string> = new Set();

/** Only a library button that is gone is no reason to tell the user: the placement keeps its copy. */
export function libraryButtonMissing(error: string): boolean {
  return /\bbutton\b.*\bnot found\b/i.test(error);
}

function reason(err: unknown): string {
  return errorText(err, 'unknown error');
}

function ownPlacements(page: Page | null | undefined): Placement[] {
  return (Array.isArray(page?.buttons) ? page.buttons : []).filter((p): p is Placement => !!p && typeof p === 'object');
}

function sameNumbers<T extends object>(a: T, b: T | null | undefined): boolean {
  return !!b && Object.entries(a).every(([k, v]) => (b as Record<string, unknown>)[k] === v);
}

export class EditorController extends StoreBase {
  private profileId = '';
  private pageId = '';
  private shownPageId: string | null = null;
  // Between a page switch and the end of its load the page shown so far stays.
  private awaitingPage = false;
  private selection: ReadonlySet<string> = NO_SELECTION;
  private pinnedNotice: string | null = null;
  private previews: Readonly<Record<string, PlacementPreview>> = {};
  private clipboard: Placement[] = [];
  private hasCopied = false;
  private banner: string | null = null;
  private palette: PaletteLook = { ...PALETTE_START };
  private removing = false;
  private pendingFocus: string | null = null;
  private readonly pendingPage = new PendingEdits();
  private readonly pendingButtons = new PendingEdits();
  private readonly pendingGeometry = new PendingEdits();
  private readonly timers = new Set<ReturnType<typeof setTimeout>>();
  private view: EditorView;
  // What the shown placements were last worked out from, to reuse them while it is unchanged.
  private derivedFrom: unknown[] = [];
  private activeRead: Page | null = null;
  private activeShared: Page | null = null;
  private derived: { page: Page | null; placements: Placement[] } = { page: null, placements: [] };

  /** Emitted with a page id when the editor should open that page of the profile. */
  static readonly OPEN_PAGE = 'openPage';

  constructor(private readonly stores: EditorStores) {
    super();
    this.view = this.buildView();
  }

  /** Follows the stores until the returned function is called, which also stops the banner timers. */
  attach(): () => void {
    const refresh = () => this.update();
    const stops = [this.stores.pageStore, this.stores.buttonStore, this.stores.profileStore].map((s) => s.addChangeListener(refresh));
    this.update();
    return () => {
      for (const stop of stops) stop();
      for (const timer of this.timers) clearTimeout(timer);
      this.timers.clear();
    };
  }

  setRoute(profileId: string, pageId: string): void {
    if (profileId === this.profileId && pageId === this.pageId) return;
    if (pageId !== this.pageId) this.awaitingPage = true;
    this.profileId = profileId;
    this.pageId = pageId;
    this.update();
  }

  /** The route's page has loaded, or failed to: the page before it is no longer shown. */
  pageLoadEnded(pageId: string): void {
    if (pageId !== this.pageId || !this.awaitingPage) return;
    this.awaitingPage = false;
    this.update();
  }

  getView(): EditorView {
    return this.view;
  }

  // Selection.

  selectPlacement(placementId: string, additive: boolean): void {
    if (additive) {
      const next = new Set(this.selection);
      if (next.has(placementId)) next.delete(placementId);
      else next.add(placementId);
      this.selection = next;
    } else {
      this.selection = new Set([placementId]);
    }
    if (!placementId.startsWith('pinned-')) this.pinnedNotice = null;
    this.update();
  }

  openPlacement(placement: Placement): void {
    if (placement._isPinned) this.pinnedNotice = placement._sourceButtonId ?? null;
    this.selection = new Set([placement.id]);
    this.update();
  }

  deselectAll(): void {
    this.selection = NO_SELECTION;
    this.pinnedNotice = null;
    this.update();
  }

  clearSelection(): void {
    this.selection = NO_SELECTION;
    this.update();
  }

  selectAll(): void {
    this.selection = new Set(this.view.placements.map((p) => p.id));
    this.update();
  }

  dismissPinnedNotice(): void {
    this.pinnedNotice = null;
    this.update();
  }

  // Canvas gestures: previews stay local, the release is sent once.

  movePlacement(placementId: string, position: Position, preview: boolean): void {
    if (preview) return this.setPreview(placementId, { position });
    this.commitGeometry(placementId, { position }, 'Move failed: ');
  }

  resizePlacement(placementId: string, geometry: { size: Size; position: Position }, preview: boolean): void {
    if (preview) return this.setPreview(placementId, geometry);
    this.commitGeometry(placementId, geometry, 'Resize failed: ');
  }

  private commitGeometry(placementId: string, changes: { position: Position; size?: Size }, failure: string): void {
    this.stores.pageStore
      .updateButtonOnPage(placementId, changes)
      .catch((err) => this.showBanner(failure + reason(err), GESTURE_BANNER_MS))
      .finally(() => this.setPreview(placementId, null));
  }

  private setPreview(placementId: string, preview: PlacementPreview | null): void {
    const next = { ...this.previews };
    if (preview) next[placementId] = preview;
    else if (placementId in next) delete next[placementId];
    else return;
    this.previews = next;
    this.update();
  }

  // Pinned buttons.

  setPinnedOverride(pageId: string, buttonId: string, override: PinnedOverride): void {
    void this.stores.pageStore
      .setPinnedOverride(pageId, buttonId, override)
      .catch((err) => this.showBanner(`Override failed: ${reason(err)}`))
      // A moved or resized pinned placement shows its stored geometry again.
      .finally(() => this.setPreview(`pinned-${buttonId}`, null));
  }

  resetPinnedOverride(pageId: string, buttonId: string): void {
    void this.stores.pageStore.resetPinnedOverride(pageId, buttonId).catch((err) => this.showBanner(`Reset failed: ${reason(err)}`));
  }

  unpinFromPage(pageId: string, buttonId: string): void {
    void this.stores.pageStore.unpinFromPage(pageId, buttonId).catch((err) => this.showBanner(`Unpin failed: ${reason(err)}`));
    this.clearSelection();
  }

  // New buttons.

  setPalette(changes: Partial<PaletteLook>): void {
    this.palette = { ...this.palette, ...changes };
    this.update();
  }

  /** A new button in the palette's look, at a point of the canvas or (none given) in its middle. */
  async addButton(at?: Position): Promise<void> {
    const page = this.view.page;
    if (!page) return;
    const layout = pageLayout(page.layout);
    const size = defaultButtonSize(layout.rows, layout.columns);
    const record = newPaletteButton(this.palette, ownPlacements(page).length);
    try {
      const created = await this.stores.buttonStore.createButton(record);
      const placed = await this.stores.pageStore.addButtonToPage({ button: created, position: at ?? centredPosition(size), size });
      this.selectLast(placed);
    } catch (err) {
      console.error('Failed to add button:', err);
    }
  }

  /** A library button as it is, at a point of the canvas (dropped there) or in its middle. */
  async placeLibraryButton(button: Button, at?: Position): Promise<void> {
    const page = this.view.page;
    if (!page) return;
    const layout = pageLayout(page.layout);
    const size = defaultButtonSize(layout.rows, layout.columns);
    try {
      const placed = await this.stores.pageStore.addButtonToPage({ button, position: at ?? centredPosition(size), size });
      this.selectLast(placed);
    } catch (err) {
      console.error('Failed to place library button:', err);
    }
  }

  private selectLast(page: Page): void {
    const last = ownPlacements(page).at(-1);
    if (!last) return;
    this.selection = new Set([last.id]);
    this.update();
  }

  // Removing.

  askRemoveSelection(): void {
    if (this.view.selected.length === 0) return;
    this.removing = true;
    this.update();
  }

  cancelRemove(): void {
    this.removing = false;
    this.update();
  }

  /** Failures are the page store's to report. */
  confirmRemove(): void {
    if (!this.removing) return;
    // Only what is selected on this page: the set may hold another page's placements too.
    for (const { id } of this.view.selected) void this.stores.pageStore.removeButtonFromPage(id).catch(() => {});
    this.selection = NO_SELECTION;
    this.removing = false;
    this.update();
  }

  deletePlacement(placement: Placement): void {
    void this.stores.pageStore.removeButtonFromPage(placement.id).catch(() => {});
    if (!this.selection.has(placement.id)) return;
    const next = new Set(this.selection);
    next.delete(placement.id);
    this.selection = next;
    this.update();
  }

  // Copy and paste.

  copyPlacements(what: Placement | readonly Placement[]): void {
    const list = Array.isArray(what) ? what : [what as Placement];
    if (list.length === 0) return;
    this.clipboard = list.map((p) => structuredClone(p));
    this.hasCopied = true;
    this.update();
  }

  copySelection(): void {
    this.copyPlacements(this.view.selected);
  }

  /** Each copy becomes a new library button of its own, placed at its paste position. */
  pastePlacements(point?: Position): void {
    this.clipboard.forEach((entry, index) => {
      const position = pastePosition(entry.position, index, point);
      const { id: _libraryId, ...fields } = structuredClone(entry.button);
      void this.stores.buttonStore
        .createButton(fields)
        .then((created) => this.stores.pageStore.addButtonToPage({ button: created, position, size: entry.size ? { ...entry.size } : undefined }))
        .catch((err) => console.error('Failed to paste button:', err));
    });
  }

  // Button edits, written to the placement's copy and to the library button.

  /**
   * A pinned placement writes its library button only. Any other writes its whole
   * button, edits still in flight included, to the placement, and the changes
   * alone to its library button.
   */
  updateButton(placementId: string, changes: ButtonFields): void {
    const shown = this.view.placements.find((p) => p.id === placementId);
    if (shown?._isPinned) {
      if (!shown._sourceButtonId) return;
      void this.stores.buttonStore
        .updateButton(shown._sourceButtonId, changes)
        .catch((err) => this.showBanner(`Failed to save source button: ${reason(err)}`));
      return;
    }
    const stored = ownPlacements(this.storedPage()).find((p) => p.id === placementId);
    if (!stored) return;
    const pending = this.pendingButtons.add(placementId, changes);
    this.update();
    void this.stores.pageStore
      .updateButtonOnPage(placementId, { button: { ...stored.button, ...pending } as Button })
      // The page store reports it; the stored copy shows again.
      .catch(() => {})
      .finally(() => {
        this.pendingButtons.settle(placementId, changes);
        this.update();
      });
    const libraryId = stored.button?.id;
    if (!libraryId) return;
    void this.stores.buttonStore.updateButton(libraryId, changes).catch((err) => {
      const text = reason(err);
      if (!libraryButtonMissing(text)) this.showBanner(`Failed to save button: ${text}`);
    });
  }

  /** The batch editor's changes, to every selected placement in turn. */
  updateSelectedButtons(changes: ButtonFields): void {
    for (const placement of this.view.selected) this.updateButton(placement.id, changes);
  }

  // Geometry typed into the panels.

  updatePlacementGeometry(changes: { position?: Position; size?: Size }): void {
    const [only, ...more] = this.view.selected;
    if (!only || more.length) return;
    this.sendGeometry(only, changes);
  }

  /**
   * A part of a position or size (one coordinate), merged into each selected
   * placement's own and sent alone: the other half stays as it is.
   */
  batchGeometry(partial: { position?: Partial<Position>; size?: Partial<Size> }): void {
    for (const placement of this.view.selected) {
      const current = this.pendingGeometry.apply(placement.id, { position: placement.position, size: placement.size });
      const sent: { position?: Position; size?: Size } = {};
      if (partial.position) sent.position = { ...current.position, ...partial.position } as Position;
      if (partial.size) sent.size = { ...current.size, ...partial.size } as Size;
      this.writeGeometry(placement.id, sent);
    }
  }

  // A typed value never puts a button where it cannot be seen or selected: the
  // rectangle is held inside the canvas, so a wider button moves in from the
  // right edge, and the half not typed is sent too when that moved it.
  // A value sent but not yet stored counts, so quick entries in two fields fit together.
  private sendGeometry(placement: Placement, changes: { position?: Position; size?: Size }): void {
    const current = this.pendingGeometry.apply(placement.id, { position: placement.position, size: placement.size });
    const fitted = fitToCanvas(changes.position ?? current.position, changes.size ?? current.size);
    const sent: { position?: Position; size?: Size } = {};
    if (changes.position || !sameNumbers(fitted.position, current.position)) sent.position = fitted.position;
    if (changes.size || !sameNumbers(fitted.size, current.size)) sent.size = fitted.size;
    this.writeGeometry(placement.id, sent);
  }

  private writeGeometry(placementId: string, sent: { position?: Position; size?: Size }): void {
    this.pendingGeometry.add(placementId, sent);
    void this.stores.pageStore
      .updateButtonOnPage(placementId, sent)
      .catch((err) => this.showBanner(`Position/size update failed: ${reason(err)}`))
      .finally(() => this.pendingGeometry.settle(placementId, sent));
  }

  // Page fields, shown at once and rolled back when the save fails.

  /**
   * Whether the change was saved. A page other than the one shown (an upload
   * started before the page was switched) is written as it is, without showing.
   */
  updatePage(changes: PageChanges, pageId = this.view.page?.id): Promise<boolean> {
    if (!pageId) return Promise.resolve(false);
    const shown = pageId === this.view.page?.id;
    if (shown) {
      this.pendingPage.add(pageId, changes);
      this.update();
    }
    const saved = this.stores.pageStore.updatePage(pageId, changes).then(
      () => true,
      // The page store keeps the error text; the stored values show again.
      () => false,
    );
    if (!shown) return saved;
    return saved.finally(() => {
      this.pendingPage.settle(pageId, changes);
      this.update();
    });
  }

  // Focus on a library button, on this page or the first other page that holds it.

  focusButton(libraryId: string): void {
    const here = this.view.placements.find((p) => p.button?.id === libraryId);
    if (here) {
      this.selection = new Set([here.id]);
      this.update();
      return;
    }
    for (const page of this.stores.pageStore.getPages()) {
      if (page.id === this.pageId) continue;
      const there = ownPlacements(page).find((p) => p.button?.id === libraryId);
      if (!there) continue;
      this.pendingFocus = there.id;
      this.emit(EditorController.OPEN_PAGE, page.id);
      return;
    }
  }

  // The banner above the canvas: each text replaces the last and clears when its own time runs out.

  showBanner(text: string, ms = BANNER_MS): void {
    this.banner = text;
    const timer = setTimeout(() => {
      this.timers.delete(timer);
      this.banner = null;
      this.update();
    }, ms);
    this.timers.add(timer);
    this.update();
  }

  // What the view shows.

  private storedPage(): Page | null {
    const active = this.sharedActivePage();
    if (!active) return null;
    if (active.id === this.pageId) return active;
    return this.awaitingPage && active.id === this.shownPageId ? active : null;
  }

  // The store's active page, with the objects of the one before it where they hold the same data.
  private sharedActivePage(): Page | null {
    const active = this.stores.pageStore.getActivePage();
    if (active !== this.activeRead) {
      this.activeRead = active;
      this.activeShared = active && this.activeShared?.id === active.id ? keepUnchanged(this.activeShared, active) : active;
    }
    return this.activeShared;
  }

  private derive(): { page: Page | null; placements: Placement[] } {
    const stored = this.storedPage();
    const profile: Profile | null = this.stores.profileStore.getProfileById(this.profileId);
    const buttons = this.stores.buttonStore.getButtons();
    const inputs = [stored, profile, buttons, this.pendingPage.get(stored?.id ?? ''), ...ownPlacements(stored).map((p) => this.pendingButtons.get(p.id))];
    if (inputs.length === this.derivedFrom.length && inputs.every((v, i) => v === this.derivedFrom[i])) return this.derived;
    this.derivedFrom = inputs;

    let page = stored ? this.pendingPage.apply(stored.id, stored) : null;
    if (page && Array.isArray(page.buttons) && page.buttons.some((p) => p && this.pendingButtons.get(p.id))) {
      const buttons = page.buttons.map((p) => {
        const pending = p && this.pendingButtons.get(p.id);
        return pending ? { ...p, button: { ...p.button, ...pending } as Button } : p;
      });
      page = { ...page, buttons };
    }
    const placements = mergePinnedButtons(page, profile, (id) => this.stores.buttonStore.getButtonById(id));
    this.derived = { page, placements };
    return this.derived;
  }

  private buildView(): EditorView {
    const { page, placements } = this.derive();
    this.shownPageId = page?.id ?? null;
    // The selection set outlives a trip to another page; what it selects is what is shown here.
    const shownIds = new Set(placements.map((p) => p.id));
    if (this.pendingFocus !== null && shownIds.has(this.pendingFocus)) {
      this.selection = new Set([this.pendingFocus]);
      this.pendingFocus = null;
    }
    // Nor does the pinned notice outlive the pinned button on this page (unpinned here, say).
    if (this.pinnedNotice !== null && !placements.some((p) => p._isPinned && p._sourceButtonId === this.pinnedNotice)) this.pinnedNotice = null;
    const selection = this.selection;
    const selected = placements.filter((p) => selection.has(p.id));
    if (selected.length === 0) this.removing = false;
    return {
      page,
      placements,
      selection,
      selected,
      pinnedNotice: this.pinnedNotice,
      previews: this.previews,
      hasCopied: this.hasCopied,
      banner: this.banner,
      palette: this.palette,
      removing: this.removing ? selected.length : null,
    };
  }

  private update(): void {
    this.view = this.buildView();
    this.emit('change');
  }
}
