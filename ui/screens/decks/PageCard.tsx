// One page of a profile: opens the page editor on a click; dragged with the
// browser's own drag and drop.
import { ArrowDown, ArrowUp, FileText, Pencil, Trash2 } from 'lucide-react';
import { useState, type DragEvent, type MouseEvent } from 'react';
import { createPortal } from 'react-dom';
import { colorOrNone } from '../../core/buttons/styleColor';
import { pageLayout } from '../../core/canvas/geometry';
import { textField, type Page } from '../../core/records';
import { getPresetName } from '../../core/records';
import { ConfirmDialog } from '../../kit/ConfirmDialog';

const SHOWN_TAGS = 4;

export interface PageCardDrag {
  isDragged: boolean;
  markLeft: boolean;
  markRight: boolean;
  onDragStart: (e: DragEvent) => void;
  onDragOver: (e: DragEvent) => void;
  onDragEnd: () => void;
  onDrop: (e: DragEvent) => void;
}

export interface PageCardProps {
  page: Page;
  onClick: (pageId: string) => void;
  onEdit: (page: Page) => void;
  onDelete: (pageId: string) => void;
  onMoveUp?: () => void;
  onMoveDown?: () => void;
  /** Offers the move buttons (either of them may still be disabled). */
  showMoves?: boolean;
  drag?: PageCardDrag;
}

function stop(action: () => void) {
  return (e: MouseEvent) => {
    e.stopPropagation();
    action();
  };
}

export function PageCard({ page, onClick, onEdit, onDelete, onMoveUp, onMoveDown, showMoves = Boolean(onMoveUp || onMoveDown), drag }: PageCardProps) {
  const [confirming, setConfirming] = useState(false);
  const dot = colorOrNone(page.color);
  const name = textField(page.name) ?? '';
  const tags = Array.isArray(page.tags) ? page.tags.filter((t): t is string => typeof t === 'string') : [];
  // The grid the editor draws: a layout of another kind reads as the default one.
  const grid = page.layout ? pageLayout(page.layout) : null;
  const placements = Array.isArray(page.buttons) ? page.buttons.length : 0;
  const shape = `${page.aspectPreset ? `${getPresetName(page.aspectPreset)} ` : ''}${page.aspectRatio === 'vertical' ? 'Portrait' : 'Landscape'}`;
  const iconButton = 'rounded p-1 text-gray-400 hover:bg-surface-hover hover:text-white disabled:opacity-30 disabled:hover:bg-transparent';

  return (
    <div
      draggable={Boolean(drag)}
      onDragStart={drag?.onDragStart}
      onDragOver={drag?.onDragOver}
      onDragEnd={drag?.onDragEnd}
      onDrop={drag?.onDrop}
      role="link"
      tabIndex={0}
      aria-label={`Open page ${name}`.trim()}
      data-page-id={page.id}
      onClick={() => onClick(page.id)}
      onKeyDown={(e) => {
        if (e.key === 'Enter') onClick(page.id);
      }}
      className={`relative flex min-h-36 cursor-pointer flex-col rounded-lg border border-edge-subtle bg-surface-raised p-4 shadow-lg transition-colors hover:border-amber-400 focus:outline-none focus-visible:ring-2 focus-visible:ring-amber-400 ${drag?.isDragged ? 'opacity-40' : ''}`}
    >
      {drag?.markLeft && <span className="absolute -left-2 top-2 bottom-2 w-1 rounded bg-amber-400" data-testid="drop-marker" aria-hidden />}
      {drag?.markRight && <span className="absolute -right-2 top-2 bottom-2 w-1 rounded bg-amber-400" data-testid="drop-marker" aria-hidden />}
      <div className="flex items-center justify-between gap-2">
        <FileText size={20} className="shrink-0 text-amber-400" aria-hidden />
        <div className="flex shrink-0 gap-0.5">
          {showMoves && (
            <>
              <button type="button" title="Move up" aria-label="Move up" disabled={!onMoveUp} onClick={stop(() => onMoveUp?.())} className={iconButton}>
                <ArrowUp size={15} />
              </button>
              <button type="button" title="Move down" aria-label="Move down" disabled={!onMoveDown} onClick={stop(() => onMoveDown?.())} className={iconButton}>
                <ArrowDown size={15} />
              </button>
            </>
          )}
          <button type="button" title="Edit page settings" aria-label="Edit page settings" onClick={stop(() => onEdit(page))} className={iconButton}>
            <Pencil size={15} />
          </button>
          <button type="button" title="Delete page" aria-label="Delete page" onClick={stop(() => setConfirming(true))} className={`${iconButton} hover:!bg-red-500/20 hover:!text-red-400`}>
            <Trash2 size={15} />
          </button>
        </div>
      </div>
      <h3 className="mt-2 flex items-center gap-2 font-semibold">
        <span className="truncate" title={name}>
          {name}
        </span>
        {dot && <span title={`Color: ${dot}`} className="inline-block h-3 w-3 shrink-0 rounded-full" style={{ backgroundColor: dot }} />}
      </h3>
      <p className="text-xs text-gray-400">{shape}</p>
      <div className="mt-auto space-y-2 pt-3 text-xs text-gray-400">
        <div className="flex flex-wrap gap-x-4 whitespace-nowrap">
          <span>
            Buttons: <span className="text-gray-200">{placements}</span>
          </span>
          {grid && (
            <span>
              Grid:{' '}
              <span className="text-gray-200">
                {grid.columns} x {grid.rows}
              </span>
            </span>
          )}
        </div>
        {tags.length > 0 && (
          <div className="flex flex-wrap gap-1">
            {tags.slice(0, SHOWN_TAGS).map((tag, i) => (
              <span key={`${tag}-${i}`} title={tag} className="max-w-full truncate rounded bg-surface-sunken px-1.5 py-0.5 text-gray-300">
                {tag}
              </span>
            ))}
            {tags.length > SHOWN_TAGS && <span className="px-1 py-0.5">+{tags.length - SHOWN_TAGS}</span>}
          </div>
        )}
      </div>
      {confirming &&
        createPortal(
          <div onClick={(e) => e.stopPropagation()} onKeyDown={(e) => e.stopPropagation()}>
            <ConfirmDialog
              isOpen
              title="Delete Page"
              message={`Delete "${name}"? This will remove all button placements.`}
              onConfirm={() => {
                setConfirming(false);
                onDelete(page.id);
              }}
              onCancel={() => setConfirming(false)}
            />
          </div>,
          document.body,
        )}
    </div>
  );
}
