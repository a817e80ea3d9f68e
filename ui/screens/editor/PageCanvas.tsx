// The page editor's work area: one page at its device's shape, with its
// background, grid and placements. It turns gestures into requests to the
// editor, which owns the selection, the previews and the page data.
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type DragEvent, type MouseEvent as ReactMouseEvent } from 'react';
import { useButtonToggles, useMicState, useSystemStats } from '../../wiring/liveFeeds';
import { useStores } from '../../wiring/stores';
import { useStore } from '../../wiring/useStore';
import { cssUrl } from '../../core/backendUrls';
import { isSliderButton } from '../../core/buttons/faceStyle';
import {
  clampToCanvas,
  defaultButtonSize,
  fitToCanvas,
  pageLayout,
  snapToCell,
  toCanvasPercent,
  type Guide,
  type Rect,
} from '../../core/canvas/geometry';
import { PendingOpen } from '../../core/canvas/pendingOpen';
import type { Page, PinnedOverride, Placement, Position, Size } from '../../core/records/Page';
import type { Profile } from '../../core/records/Profile';
import { CanvasButton, type CanvasButtonHandlers, type CanvasButtonProps } from '../../kit/canvas/CanvasButton';
import { PlacementFailure } from '../../kit/canvas/PlacementFailure';
import { ResizeHandles } from '../../kit/canvas/ResizeHandles';
import { useImageLoads } from '../../kit/canvas/useImageLoads';
import { FailureBoundary } from '../../kit/FailureBoundary';
import { CanvasMenu, PinnedMenu, PlacementMenu } from './CanvasMenus';
import {
  canvasAspectRatio,
  canvasWidth,
  gridBackground,
  pageBackgroundColor,
  pageBackgroundImage,
  pageImageBlur,
  pageShadow,
} from './canvasLook';
import { PinnedOverrideDialog } from './PinnedOverrideDialog';
import { usePinToggle } from './usePinToggle';

export const PALETTE_DROP_TYPE = 'vantel/palette-drop';
/** A library row's drag carries its button id under this type too, so the canvas knows it from other text. */
export const LIBRARY_DRAG_TYPE = 'vantel/library-button';

export interface PlacementPreview {
  position?: Position;
  size?: Size;
}

export interface PageCanvasProps {
  page: Page;
  profile?: Profile | null;
  /** The page's placements followed by the profile's pinned ones; the page's own when absent. */
  placements?: readonly Placement[];
  selectedIds: ReadonlySet<string>;
  /** Geometry of gestures in progress, drawn instead of the placement's own. */
  previews: Readonly<Record<string, PlacementPreview>>;
  snapToGrid: boolean;
  showGrid: boolean;
  hasCopied: boolean;
  onSelectPlacement(placementId: string, additive: boolean): void;
  onDeselectAll(): void;
  onOpenPlacement(placement: Placement): void;
  onExecutePlacement(placement: Placement): void;
  onMovePlacement(placementId: string, position: Position, preview: boolean): void;
  onResizePlacement(placementId: string, geometry: { size: Size; position: Position }, preview: boolean): void;
  onSetPinnedOverride(pageId: string, sourceButtonId: string, override: PinnedOverride): void;
  onResetPinnedOverride(pageId: string, sourceButtonId: string): void;
  onUnpinFromPage(pageId: string, sourceButtonId: string): void;
  onAddButtonAt(position: Position): void;
  /** A library button dropped on the canvas, with the point it lands at. */
  onDropLibraryButton?(buttonId: string, position: Position): void;
  onCopyPlacement(placement: Placement): void;
  onPastePlacement(position?: Position): void;
  onDeletePlacement(placement: Placement): void;
}

type OpenMenu =
  | { kind: 'placement' | 'pinned'; placement: Placement; x: number; y: number }
  | { kind: 'canvas'; point: Position; x: number; y: number };

const NO_PLACEMENTS: readonly Placement[] = [];

// A record read from an old file may lack parts or hold a placement off the
// canvas: entries without a button are left out, and the rest are drawn inside
// the canvas (a missing position or size as the top left 10 x 10), so every
// button can be seen, selected and mended.
function drawable(list: readonly (Placement | null | undefined)[]): readonly Placement[] {
  const isObject = (v: unknown) => v !== null && typeof v === 'object';
  const kept = list.filter((p): p is Placement => isObject(p) && isObject(p!.button));
  const whole = kept.map((p) => {
    const { position, size } = fitToCanvas(p.position, p.size);
    const same = position.x === p.position?.x && position.y === p.position?.y && size.width === p.size?.width && size.height === p.size?.height;
    return same ? p : { ...p, position, size };
  });
  return whole.length === list.length && whole.every((p, i) => p === list[i]) ? (list as readonly Placement[]) : whole;
}

function drawn(placement: Placement, preview: PlacementPreview | undefined): Placement {
  if (!preview) return placement;
  return { ...placement, position: preview.position ?? placement.position, size: preview.size ?? placement.size };
}

// One placement with its own failure boundary, redrawn only when its own props
// change: a drag step redraws the one placement it moves.
const CanvasPlacement = memo(function CanvasPlacement({ stored, ...button }: CanvasButtonProps & { stored: Placement }) {
  return (
    // A placement that cannot be drawn costs its own box, never the canvas.
    <FailureBoundary
      what="This button"
      resetKey={stored}
      fallback={({ message }) => <PlacementFailure placement={stored} message={message} onContextMenu={button.handlers.onContextMenu} />}
    >
      <CanvasButton {...button} />
    </FailureBoundary>
  );
});

function PageCanvasView(props: PageCanvasProps) {
  const { page, profile, selectedIds, previews, snapToGrid, showGrid, hasCopied } = props;
  const { gameStateStore } = useStores();
  const canvasRef = useRef<HTMLDivElement>(null);
  const [guides, setGuides] = useState<Guide[]>([]);
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const [overrideFor, setOverrideFor] = useState<Placement | null>(null);
  // One waiting single-click open for the whole canvas: any later press cancels it.
  const [pendingOpen] = useState(() => new PendingOpen());
  useEffect(() => () => pendingOpen.cancel(), [pendingOpen]);

  const placements = useMemo(() => drawable(props.placements ?? (Array.isArray(page.buttons) ? page.buttons : NO_PLACEMENTS)), [props.placements, page.buttons]);
  const rows = page.layout?.rows;
  const columns = page.layout?.columns;
  const layout = useMemo(() => pageLayout({ rows, columns }), [rows, columns]);

  // Live inputs: one subscription each for the whole canvas.
  const liveState = useStore(gameStateStore, (s) => s.getAllState());
  const ids = useMemo(() => placements.map((p) => p.id), [placements]);
  const toggles = useButtonToggles(ids, page.id);
  const stats = useSystemStats(placements.some((p) => p.button?.action === 'system_monitor' && !isSliderButton(p.button)));
  const micMuted = useMicState(placements.length > 0);
  const pins = usePinToggle(page, profile?.id ?? page.profileId);

  // Children get handlers that never change, reading the latest props when called.
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  const shown = useRef(placements);
  useLayoutEffect(() => {
    shown.current = placements;
  });
  const shownPlacements = useCallback(() => shown.current, []);
  const handlers = useMemo<CanvasButtonHandlers>(
    () => ({
      onSelect: (id, additive) => latest.current.onSelectPlacement(id, additive),
      onOpen: (p) => latest.current.onOpenPlacement(p),
      onExecute: (p) => latest.current.onExecutePlacement(p),
      onMove: (p, position, preview) => {
        const now = latest.current;
        // A pinned button's geometry is kept per page, as an override.
        if (!preview && p._isPinned && p._sourceButtonId) now.onSetPinnedOverride(now.page.id, p._sourceButtonId, { position });
        else now.onMovePlacement(p.id, position, preview);
      },
      onGuides: setGuides,
      onContextMenu: (p, x, y) => setMenu({ kind: p._isPinned ? 'pinned' : 'placement', placement: p, x, y }),
    }),
    [],
  );
  const onResize = useCallback((p: Placement, rect: Rect, preview: boolean) => {
    const now = latest.current;
    if (!preview && p._isPinned && p._sourceButtonId) now.onSetPinnedOverride(now.page.id, p._sourceButtonId, rect);
    else now.onResizePlacement(p.id, rect, preview);
  }, []);
  const closeMenu = useCallback(() => setMenu(null), []);

  const pointAt = (clientX: number, clientY: number): Position => {
    const p = toCanvasPercent(clientX, clientY, canvasRef.current!.getBoundingClientRect());
    return snapToGrid ? snapToCell(p.x, p.y, layout.rows, layout.columns) : p;
  };
  // Where a new button of the default size lands for a point: on the grid when snapping, inside the canvas.
  const landingAt = (clientX: number, clientY: number): Position => {
    const point = pointAt(clientX, clientY);
    const size = defaultButtonSize(layout.rows, layout.columns);
    return clampToCanvas(point.x, point.y, size.width, size.height);
  };
  const addAt = (clientX: number, clientY: number) => props.onAddButtonAt(landingAt(clientX, clientY));
  const onBare = (e: ReactMouseEvent) => e.target === e.currentTarget;
  const dragKind = (e: DragEvent): 'palette' | 'library' | null => {
    const types = Array.from(e.dataTransfer.types);
    if (types.includes(PALETTE_DROP_TYPE)) return 'palette';
    return types.includes(LIBRARY_DRAG_TYPE) && props.onDropLibraryButton ? 'library' : null;
  };

  // Background: the image unless its probe failed, else the colour.
  const imageUrl = pageBackgroundImage(page);
  const imageShown = useImageLoads(imageUrl);
  const blur = pageImageBlur(page);
  const ratio = canvasAspectRatio(page);
  const shadow = pageShadow(page);

  return (
    // The frame takes the height the column leaves (a size container), and the canvas fits inside it whatever its shape.
    <div className="flex min-h-[120px] w-full flex-1 items-center justify-center [container-type:size]">
      <div
        ref={canvasRef}
        role="listbox"
        aria-label="Page canvas"
        aria-multiselectable
        data-page-canvas={page.id}
        tabIndex={-1}
        className="relative select-none rounded-lg border border-edge outline-none"
        style={{
          aspectRatio: ratio,
          width: canvasWidth(ratio),
          backgroundColor: pageBackgroundColor(page) ?? '#18181b',
          ...(imageShown && blur === 0 ? { backgroundImage: cssUrl(imageUrl), backgroundSize: 'cover', backgroundPosition: 'center' } : {}),
        }}
        onPointerDown={() => {
          pendingOpen.cancel();
          canvasRef.current?.focus({ preventScroll: true });
        }}
        onClick={(e) => onBare(e) && props.onDeselectAll()}
        onDoubleClick={(e) => onBare(e) && addAt(e.clientX, e.clientY)}
        onContextMenu={(e) => {
          e.preventDefault();
          if (onBare(e)) setMenu({ kind: 'canvas', point: pointAt(e.clientX, e.clientY), x: e.clientX, y: e.clientY });
        }}
        onDragOver={(e) => {
          const kind = dragKind(e);
          if (!kind) return;
          e.preventDefault();
          e.dataTransfer.dropEffect = kind === 'palette' ? 'copy' : 'move';
        }}
        onDrop={(e) => {
          const kind = dragKind(e);
          if (!kind) return;
          e.preventDefault();
          if (kind === 'palette') return addAt(e.clientX, e.clientY);
          const buttonId = e.dataTransfer.getData(LIBRARY_DRAG_TYPE);
          if (buttonId) props.onDropLibraryButton?.(buttonId, landingAt(e.clientX, e.clientY));
        }}
      >
        {imageShown && blur > 0 && (
          <div aria-hidden className="pointer-events-none absolute inset-0 overflow-hidden rounded-[inherit]">
            <div
              className="absolute inset-0"
              style={{ backgroundImage: cssUrl(imageUrl), backgroundSize: 'cover', backgroundPosition: 'center', filter: `blur(${blur}px)` }}
            />
          </div>
        )}
        {showGrid && <div aria-hidden data-canvas-grid className="pointer-events-none absolute inset-0 rounded-[inherit]" style={gridBackground(page)} />}
        {placements.map((p) => (
          <CanvasPlacement
            key={p.id}
            stored={p}
            placement={drawn(p, previews[p.id])}
            selected={selectedIds.has(p.id)}
            snapToGrid={snapToGrid}
            layout={layout}
            canvasRef={canvasRef}
            placements={shownPlacements}
            handlers={handlers}
            liveState={p.button?.labelTemplate || p.button?.stateBinding ? liveState : undefined}
            toggled={toggles[p.id] === true}
            stats={p.button?.action === 'system_monitor' ? stats : undefined}
            micMuted={p.button?.action === 'mic_mute' ? micMuted : undefined}
            pendingOpen={pendingOpen}
          />
        ))}
        {guides.map((g) => (
          <div
            key={`${g.axis}${g.at}`}
            aria-hidden
            data-guide={g.axis}
            className="pointer-events-none absolute bg-[#ff00aa]"
            style={g.axis === 'v' ? { left: `${g.at}%`, top: 0, bottom: 0, width: 1 } : { top: `${g.at}%`, left: 0, right: 0, height: 1 }}
          />
        ))}
        {placements.length === 0 && (
          <div className="pointer-events-none absolute inset-0 flex flex-col items-center justify-center gap-1 overflow-hidden px-2 text-center">
            <p className="text-lg font-semibold text-gray-300">No buttons yet</p>
            <p className="text-sm leading-tight text-gray-500">Double-click to add a button, or use the Add Button toolbar</p>
          </div>
        )}
        {shadow && <div aria-hidden className="pointer-events-none absolute inset-0 rounded-[inherit]" style={{ boxShadow: shadow }} />}
        {placements
          .filter((p) => selectedIds.has(p.id))
          .map((p) => (
            <FailureBoundary key={p.id} what="The resize handles" resetKey={p} fallback={() => null}>
              <ResizeHandles placement={drawn(p, previews[p.id])} snapToGrid={snapToGrid} layout={layout} canvasRef={canvasRef} onResize={onResize} />
            </FailureBoundary>
          ))}
      </div>

      {menu?.kind === 'placement' && (
        <PlacementMenu
          x={menu.x}
          y={menu.y}
          hasCopied={hasCopied}
          pinned={pins.pinnedState(menu.placement)}
          onCopy={() => props.onCopyPlacement(menu.placement)}
          onPaste={() => props.onPastePlacement()}
          onDelete={() => props.onDeletePlacement(menu.placement)}
          onTogglePin={() => {
            void pins.toggle(menu.placement).then(() => setMenu((open) => (open === menu ? null : open)));
          }}
          onClose={closeMenu}
        />
      )}
      {menu?.kind === 'pinned' && (
        <PinnedMenu
          x={menu.x}
          y={menu.y}
          page={page}
          placement={menu.placement}
          onOverride={() => setOverrideFor(menu.placement)}
          onReset={() => props.onResetPinnedOverride(page.id, menu.placement._sourceButtonId!)}
          onUnpin={() => props.onUnpinFromPage(page.id, menu.placement._sourceButtonId!)}
          onClose={closeMenu}
        />
      )}
      {menu?.kind === 'canvas' && <CanvasMenu x={menu.x} y={menu.y} hasCopied={hasCopied} onPaste={() => props.onPastePlacement(menu.point)} onClose={closeMenu} />}
      {overrideFor && (
        <PinnedOverrideDialog
          key={overrideFor.id}
          placement={overrideFor}
          existing={overrideFor._sourceButtonId ? page.pinnedOverrides?.[overrideFor._sourceButtonId] : undefined}
          onSave={(override) => overrideFor._sourceButtonId && props.onSetPinnedOverride(page.id, overrideFor._sourceButtonId, override)}
          onClose={() => setOverrideFor(null)}
        />
      )}
    </div>
  );
}

/** Redrawn only when what it shows changes. */
export const PageCanvas = memo(PageCanvasView);
