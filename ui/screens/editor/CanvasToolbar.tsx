// Above the canvas: the snap and grid switches, what the page is laid out
// for, and the buttons that add and remove.
import { Grid3x3, Magnet, Plus, Trash2 } from 'lucide-react';
import type { ReactNode } from 'react';
import type { Page } from '../../core/records/Page';
import { UiButton } from '../../kit/UiButton';
import { canvasInfo } from './canvasLook';

export interface CanvasToolbarProps {
  page: Page;
  snapToGrid: boolean;
  showGrid: boolean;
  selectedCount: number;
  onToggleSnap(): void;
  onToggleGrid(): void;
  onRemoveSelected(): void;
  onAddButton(): void;
}

function Toggle({ on, title, onClick, children }: { on: boolean; title: string; onClick(): void; children: ReactNode }) {
  return (
    <button
      type="button"
      title={title}
      aria-pressed={on}
      onClick={onClick}
      className={`flex shrink-0 items-center gap-1.5 rounded-sm px-2.5 py-1 text-sm transition-colors ${
        on ? 'bg-amber-500/20 text-amber-400 ring-1 ring-amber-500/60' : 'text-gray-400 hover:bg-surface-hover hover:text-white'
      }`}
    >
      {children}
    </button>
  );
}

export function CanvasToolbar({ page, snapToGrid, showGrid, selectedCount, onToggleSnap, onToggleGrid, onRemoveSelected, onAddButton }: CanvasToolbarProps) {
  return (
    <div className="flex shrink-0 flex-wrap items-center gap-2 rounded-md border border-edge-subtle bg-surface-raised px-2 py-1.5">
      <Toggle on={snapToGrid} title="Snap to grid" onClick={onToggleSnap}>
        <Magnet size={14} aria-hidden /> Snap
      </Toggle>
      <Toggle on={showGrid} title="Show grid" onClick={onToggleGrid}>
        <Grid3x3 size={14} aria-hidden /> Grid
      </Toggle>
      <div role="separator" aria-orientation="vertical" className="mx-1 h-5 border-l border-edge-subtle" />
      {/* Whole on its line: the buttons wrap below it before it is cut. */}
      <span className="max-w-full shrink-0 truncate text-xs text-gray-400" title={canvasInfo(page)}>
        {canvasInfo(page)}
      </span>
      <div className="ml-auto flex flex-wrap items-center justify-end gap-2">
        {selectedCount > 0 && (
          <UiButton
            variant="danger"
            className="flex items-center gap-1.5 whitespace-nowrap !px-3 !py-1 text-sm"
            aria-label={selectedCount > 1 ? `Remove ${selectedCount} buttons` : 'Remove button'}
            onClick={onRemoveSelected}
          >
            <Trash2 size={14} aria-hidden />
            Remove{selectedCount > 1 ? ` (${selectedCount})` : ''}
          </UiButton>
        )}
        <UiButton className="flex items-center gap-1.5 whitespace-nowrap !px-3 !py-1 text-sm" onClick={onAddButton}>
          <Plus size={14} aria-hidden />
          Add Button
        </UiButton>
      </div>
    </div>
  );
}
