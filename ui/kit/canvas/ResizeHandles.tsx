// The eight resize handles of a selected placement, drawn above every
// placement. A size-locked button shows them, but a press on one does nothing.
import { memo, useEffect, useLayoutEffect, useRef, type CSSProperties, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';
import { RESIZE_HANDLES, resizeFromHandle, toCanvasPercent, type Rect, type ResizeHandle } from '../../core/canvas/geometry';
import type { PageLayout, Placement } from '../../core/records/Page';

export interface ResizeHandlesProps {
  placement: Placement;
  snapToGrid: boolean;
  layout: PageLayout;
  canvasRef: RefObject<HTMLElement | null>;
  /** Every step as a preview, then the release as the commit. */
  onResize(placement: Placement, rect: Rect, preview: boolean): void;
}

const SIZE = 12;
const OUTSIDE = 4;

function handleStyle(handle: ResizeHandle): CSSProperties {
  const middle = `calc(50% - ${SIZE / 2}px)`;
  const style: CSSProperties = { width: SIZE, height: SIZE, cursor: `${handle}-resize` };
  style.top = handle.includes('n') ? -OUTSIDE : handle.includes('s') ? undefined : middle;
  style.bottom = handle.includes('s') ? -OUTSIDE : undefined;
  style.left = handle.includes('w') ? -OUTSIDE : handle.includes('e') ? undefined : middle;
  style.right = handle.includes('e') ? -OUTSIDE : undefined;
  return style;
}

function ResizeHandlesView(props: ResizeHandlesProps) {
  const { placement } = props;
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  const endGesture = useRef<(() => void) | null>(null);
  useEffect(() => () => endGesture.current?.(), []);
  const locked = !!(placement.button.whLocked || placement.button.positionLocked);

  const onPointerDown = (handle: ResizeHandle) => (e: ReactPointerEvent<HTMLDivElement>) => {
    e.stopPropagation();
    e.preventDefault();
    const canvas = latest.current.canvasRef.current;
    // As a press on the button itself, the canvas takes the focus.
    canvas?.focus({ preventScroll: true });
    if (e.button !== 0 || locked || !canvas) return;
    const start: Rect = { position: { ...placement.position }, size: { ...placement.size } };
    let moved = false;
    const rectAt = (ev: PointerEvent): Rect => {
      const now = latest.current;
      return resizeFromHandle({
        handle,
        start,
        pointer: toCanvasPercent(ev.clientX, ev.clientY, canvas.getBoundingClientRect()),
        snap: now.snapToGrid,
        layout: now.layout,
      });
    };
    try {
      e.currentTarget.setPointerCapture(e.pointerId);
    } catch {
      // a synthetic pointer cannot be captured; the document listeners still follow it
    }
    const onMove = (ev: PointerEvent) => {
      moved = true;
      latest.current.onResize(latest.current.placement, rectAt(ev), true);
    };
    const stop = () => {
      document.removeEventListener('pointermove', onMove);
      document.removeEventListener('pointerup', onUp);
      document.removeEventListener('pointercancel', onUp);
      endGesture.current = null;
    };
    // A press released without a move changes nothing.
    const onUp = (ev: PointerEvent) => {
      stop();
      if (moved) latest.current.onResize(latest.current.placement, rectAt(ev), false);
    };
    document.addEventListener('pointermove', onMove);
    document.addEventListener('pointerup', onUp);
    document.addEventListener('pointercancel', onUp);
    endGesture.current = stop;
  };

  const { position, size } = placement;
  return (
    <div
      className="pointer-events-none absolute"
      // Above every placement, the one being dragged included.
      style={{ left: `${position.x}%`, top: `${position.y}%`, width: `${size.width}%`, height: `${size.height}%`, zIndex: 2 }}
    >
      {RESIZE_HANDLES.map((handle) => (
        <div
          key={handle}
          data-handle={handle}
          aria-hidden
          className="pointer-events-auto absolute rounded-[2px] bg-amber-500 shadow"
          style={handleStyle(handle)}
          onPointerDown={onPointerDown(handle)}
          onClick={(e) => e.stopPropagation()}
          onDoubleClick={(e) => e.stopPropagation()}
        />
      ))}
    </div>
  );
}

export const ResizeHandles = memo(ResizeHandlesView);
