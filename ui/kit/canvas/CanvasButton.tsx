// One placement on the page canvas: its face, and the gestures of a press on it
// (select, click to open, double-click to execute, drag to move, right-click
// for its menu). It reports gestures; the editor decides what they change.
import { Pin } from 'lucide-react';
import { memo, useEffect, useLayoutEffect, useRef, useState, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';
import { isStateB, shownLook } from '../../core/buttons/buttonState';
import { hasShapedHitArea } from '../../core/buttons/faceStyle';
import type { MicState, SystemStatsSnapshot } from '../../core/buttons/liveFaces';
import type { LiveStateMap } from '../../core/buttons/renderLabel';
import {
  alignToNeighbours,
  clampToCanvas,
  DRAG_THRESHOLD_PX,
  snapToCell,
  toCanvasPercent,
  type Guide,
} from '../../core/canvas/geometry';
import { PendingOpen } from '../../core/canvas/pendingOpen';
import type { PageLayout, Placement, Position } from '../../core/records/Page';
import { ButtonFace, NO_LIVE_STATE } from './ButtonFace';

export interface CanvasButtonHandlers {
  onSelect(placementId: string, additive: boolean): void;
  onOpen(placement: Placement): void;
  onExecute(placement: Placement): void;
  /** Every step of a drag as a preview, then the release as the commit. */
  onMove(placement: Placement, position: Position, preview: boolean): void;
  onGuides(guides: Guide[]): void;
  onContextMenu(placement: Placement, clientX: number, clientY: number): void;
}

export interface CanvasButtonProps {
  /** With the preview geometry of a gesture in progress already applied. */
  placement: Placement;
  selected: boolean;
  snapToGrid: boolean;
  layout: PageLayout;
  canvasRef: RefObject<HTMLElement | null>;
  /** Every placement the canvas shows, for alignment: read when a drag needs them, so a change elsewhere on the page does not redraw this one. */
  placements: () => readonly Placement[];
  handlers: CanvasButtonHandlers;
  /** Live state, for buttons with a label template or a state binding. */
  liveState?: LiveStateMap;
  /** The last "button:toggle" push for this placement. */
  toggled?: boolean;
  stats?: SystemStatsSnapshot | null;
  micMuted?: MicState;
  /** The canvas's one waiting single-click open, which any later press cancels; the button's own without a canvas. */
  pendingOpen?: PendingOpen;
}

// Suppresses the click that the browser sends after a drag's release.
function swallowNextClick(): void {
  const swallow = (e: MouseEvent) => {
    e.stopPropagation();
    e.preventDefault();
  };
  window.addEventListener('click', swallow, { capture: true, once: true });
  setTimeout(() => window.removeEventListener('click', swallow, { capture: true }), 0);
}

function sameGuides(a: Guide[], b: Guide[]): boolean {
  return a.length === b.length && a.every((g, i) => g.axis === b[i].axis && g.at === b[i].at);
}

function CanvasButtonView(props: CanvasButtonProps) {
  const { placement, selected, liveState = NO_LIVE_STATE, toggled = false, stats, micMuted } = props;
  const { button, position, size } = placement;
  const [pressed, setPressed] = useState(false);
  // Gesture handlers read the latest props, not the ones of the render that started the press.
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  const [ownPending] = useState(() => new PendingOpen());
  const pending = props.pendingOpen ?? ownPending;
  const endGesture = useRef<(() => void) | null>(null);
  const placementId = placement.id;
  useEffect(
    () => () => {
      pending.cancel(placementId);
      endGesture.current?.();
    },
    [pending, placementId],
  );

  const locked = !!(button.xyLocked || button.positionLocked);

  const onPointerDown = (e: ReactPointerEvent<HTMLDivElement>) => {
    pending.cancel();
    if (e.button !== 0) return;
    e.stopPropagation();
    e.preventDefault();
    const additive = e.ctrlKey || e.metaKey;
    const start = latest.current;
    const canvas = start.canvasRef.current;
    // The press keeps the browser from moving the focus: the canvas takes it, so
    // the editor's keys work again after typing in a panel field.
    canvas?.focus({ preventScroll: true });
    start.handlers.onSelect(start.placement.id, additive);
    const pressX = e.clientX;
    const pressY = e.clientY;
    const movable = !locked && canvas !== null;
    let grab: Position = { x: 0, y: 0 };
    if (movable) {
      const p = toCanvasPercent(pressX, pressY, canvas.getBoundingClientRect());
      grab = { x: p.x - start.placement.position.x, y: p.y - start.placement.position.y };
      setPressed(true);
    }
    try {
      e.currentTarget.setPointerCapture(e.pointerId);
    } catch {
      // a synthetic pointer cannot be captured; the document listeners still follow it
    }
    let dragging = false;
    let guides: Guide[] = [];
    const showGuides = (next: Guide[]) => {
      if (sameGuides(guides, next)) return;
      guides = next;
      latest.current.handlers.onGuides(next);
    };

    const target = (clientX: number, clientY: number): Position => {
      const now = latest.current;
      const box = canvas!.getBoundingClientRect();
      const p = toCanvasPercent(clientX, clientY, box);
      let candidate = { x: p.x - grab.x, y: p.y - grab.y };
      const { width, height } = now.placement.size;
      if (now.snapToGrid) {
        candidate = snapToCell(candidate.x, candidate.y, now.layout.rows, now.layout.columns);
        showGuides([]);
      } else if (now.placements().length > 1) {
        const aligned = alignToNeighbours(now.placement.id, candidate, now.placement.size, now.placements());
        candidate = aligned.position;
        showGuides(aligned.guides);
      }
      return clampToCanvas(candidate.x, candidate.y, width, height);
    };

    const onMove = (ev: PointerEvent) => {
      if (!movable) return;
      if (!dragging) {
        if (Math.abs(ev.clientX - pressX) <= DRAG_THRESHOLD_PX && Math.abs(ev.clientY - pressY) <= DRAG_THRESHOLD_PX) return;
        dragging = true;
      }
      latest.current.handlers.onMove(latest.current.placement, target(ev.clientX, ev.clientY), true);
    };
    const stop = () => {
      document.removeEventListener('pointermove', onMove);
      document.removeEventListener('pointerup', onUp);
      document.removeEventListener('pointercancel', onUp);
      endGesture.current = null;
      setPressed(false);
    };
    const onUp = (ev: PointerEvent) => {
      stop();
      const now = latest.current;
      if (dragging) {
        const at = target(ev.clientX, ev.clientY);
        showGuides([]);
        now.handlers.onMove(now.placement, at, false);
        swallowNextClick();
        return;
      }
      showGuides([]);
      if (additive || ev.type === 'pointercancel') return;
      pending.schedule(now.placement.id, () => latest.current.handlers.onOpen(latest.current.placement));
    };
    document.addEventListener('pointermove', onMove);
    document.addEventListener('pointerup', onUp);
    document.addEventListener('pointercancel', onUp);
    endGesture.current = stop;
  };

  const stateB = isStateB(button, liveState, toggled);
  // Circles and clipped shapes take the pointer on their face only.
  const shaped = hasShapedHitArea(shownLook(button, stateB).look.shape);

  return (
    <div
      data-placement-id={placement.id}
      aria-label={button.name || 'Button'}
      aria-selected={selected}
      role="option"
      className={`absolute touch-none select-none ${locked ? 'cursor-default' : pressed ? 'cursor-grabbing' : 'cursor-grab'} ${shaped ? 'pointer-events-none' : ''}`}
      style={{
        left: `${position.x}%`,
        top: `${position.y}%`,
        width: `${size.width}%`,
        height: `${size.height}%`,
        // Moved on a layer of its own while pressed, so a drag repaints neither the page nor the other buttons.
        ...(pressed ? { zIndex: 1, opacity: 0.8, willChange: 'transform' } : {}),
      }}
      onPointerDown={onPointerDown}
      onDoubleClick={(e) => {
        e.stopPropagation();
        pending.cancel();
        latest.current.handlers.onExecute(latest.current.placement);
      }}
      onContextMenu={(e) => {
        e.preventDefault();
        e.stopPropagation();
        latest.current.handlers.onContextMenu(latest.current.placement, e.clientX, e.clientY);
      }}
    >
      <ButtonFace button={button} stateB={stateB} liveState={liveState} stats={stats} micMuted={micMuted} selected={selected} />
      {placement._isPinned && (
        <span
          role="img"
          aria-label="Pinned button indicator"
          className="pointer-events-none absolute text-amber-400"
          style={{ left: 'calc(100% + 2px)', top: -10 }}
        >
          <Pin size={12} fill="currentColor" />
        </span>
      )}
    </div>
  );
}

/** Redrawn only when its own props change, so a drag redraws one placement. */
export const CanvasButton = memo(CanvasButtonView);
