// What the canvas draws in place of a placement that could not be drawn: its box,
// marked, with what failed; the other placements and the canvas go on. Its menu
// still offers what the placement's own does, so it can be removed.
import { AlertTriangle } from 'lucide-react';
import type { Placement } from '../../core/records/Page';

export interface PlacementFailureProps {
  placement: Placement;
  message: string;
  onContextMenu?(placement: Placement, clientX: number, clientY: number): void;
}

export function PlacementFailure({ placement, message, onContextMenu }: PlacementFailureProps) {
  const { position, size } = placement;
  return (
    <div
      role="option"
      aria-selected={false}
      aria-disabled
      aria-label="Button could not be drawn"
      title={`This button could not be drawn: ${message}`}
      data-failed-placement-id={placement.id}
      className="absolute flex select-none flex-col items-center justify-center gap-0.5 overflow-hidden rounded border border-dashed border-red-500/70 bg-red-500/10 p-1 text-center text-[10px] leading-tight text-red-300"
      style={{ left: `${position.x}%`, top: `${position.y}%`, width: `${size.width}%`, height: `${size.height}%` }}
      onContextMenu={(e) => {
        e.preventDefault();
        e.stopPropagation();
        onContextMenu?.(placement, e.clientX, e.clientY);
      }}
    >
      <AlertTriangle size={14} aria-hidden className="shrink-0" />
      <span className="max-w-full truncate">Could not be drawn</span>
    </div>
  );
}
