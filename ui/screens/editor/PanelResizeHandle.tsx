// The bar between two of the editor's columns: dragging it changes a side
// panel's width, and the release keeps it.
import { useLayoutEffect, useRef, type MouseEvent as ReactMouseEvent } from 'react';

export interface PanelResizeHandleProps {
  label: string;
  /** +1 when a move to the right widens the panel (the left one), -1 otherwise. */
  direction: 1 | -1;
  onResize(deltaPx: number): void;
  onRelease(): void;
}

export function PanelResizeHandle({ label, direction, onResize, onRelease }: PanelResizeHandleProps) {
  const latest = useRef({ onResize, onRelease });
  useLayoutEffect(() => {
    latest.current = { onResize, onRelease };
  });

  const start = (e: ReactMouseEvent) => {
    if (e.button !== 0) return;
    e.preventDefault();
    let lastX = e.clientX;
    const root = document.documentElement;
    const before = { cursor: root.style.cursor, select: root.style.userSelect };
    root.style.cursor = 'col-resize';
    root.style.userSelect = 'none';
    const move = (m: MouseEvent) => {
      const delta = m.clientX - lastX;
      if (delta === 0) return;
      lastX = m.clientX;
      latest.current.onResize(direction * delta);
    };
    const up = () => {
      document.removeEventListener('mousemove', move);
      document.removeEventListener('mouseup', up);
      root.style.cursor = before.cursor;
      root.style.userSelect = before.select;
      latest.current.onRelease();
    };
    document.addEventListener('mousemove', move);
    document.addEventListener('mouseup', up);
  };

  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={label}
      onMouseDown={start}
      className="group flex w-1 shrink-0 cursor-col-resize flex-col items-center justify-center gap-1 bg-edge-subtle transition-colors hover:bg-amber-500/70"
    >
      {[0, 1, 2].map((i) => (
        <span key={i} className="h-0.5 w-0.5 rounded-full bg-gray-500 group-hover:bg-white" />
      ))}
    </div>
  );
}
