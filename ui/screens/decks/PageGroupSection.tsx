// One section of the grouped layout: a page group, or the ungrouped pages.
import { Check, ChevronDown, Pencil, Trash2, X } from 'lucide-react';
import { useEffect, useRef, useState, type DragEvent, type ReactNode } from 'react';
import { NAME_MAX_LENGTH, tooLong, type Page } from '../../core/records';
import { CARD_GRID } from './cardGrid';

export interface PageGroupSectionProps {
  /** null for the ungrouped pages. */
  groupId: string | null;
  name: string;
  color?: string;
  pages: Page[];
  collapsed: boolean;
  onToggle: () => void;
  /** The section is where the dragged page would land. */
  isDropSection: boolean;
  onDragOver: (e: DragEvent) => void;
  onDrop: (e: DragEvent) => void;
  /** One card per page, as the screen draws them. */
  renderCard: (page: Page, index: number) => ReactNode;
  onRename?: (name: string) => void;
  onDelete?: () => void;
  pageCount: number;
}

function RenameField({ name, onCommit, onCancel }: { name: string; onCommit: (name: string) => void; onCancel: () => void }) {
  const [text, setText] = useState(name);
  const input = useRef<HTMLInputElement>(null);
  const done = useRef(false);
  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);
  const long = tooLong(text, NAME_MAX_LENGTH);
  // A name too long is kept in the field with the reason, never cut.
  const commit = () => {
    if (done.current || long) return;
    done.current = true;
    const trimmed = text.trim();
    if (trimmed === '') onCancel();
    else onCommit(trimmed);
  };
  const cancel = () => {
    done.current = true;
    onCancel();
  };
  return (
    <span className="flex min-w-0 items-center gap-1" onClick={(e) => e.stopPropagation()}>
      <input
        ref={input}
        value={text}
        aria-label="Group name"
        onChange={(e) => setText(e.target.value)}
        onBlur={commit}
        onKeyDown={(e) => {
          if (e.key === 'Enter') commit();
          else if (e.key === 'Escape') {
            e.stopPropagation();
            cancel();
          }
        }}
        aria-invalid={long}
        className="min-w-0 rounded border border-edge bg-surface-sunken px-2 py-0.5 text-sm aria-[invalid=true]:border-red-500"
      />
      <button type="button" aria-label="Confirm rename" onMouseDown={(e) => e.preventDefault()} onClick={commit} className="rounded p-1 text-green-400 hover:bg-surface-hover">
        <Check size={14} />
      </button>
      <button type="button" aria-label="Cancel rename" onMouseDown={(e) => e.preventDefault()} onClick={cancel} className="rounded p-1 text-gray-400 hover:bg-surface-hover">
        <X size={14} />
      </button>
      {long && (
        <span role="alert" className="shrink-0 text-xs text-red-400">
          Up to {NAME_MAX_LENGTH} characters
        </span>
      )}
    </span>
  );
}

export function PageGroupSection({
  groupId,
  name,
  color,
  pages,
  collapsed,
  onToggle,
  isDropSection,
  onDragOver,
  onDrop,
  renderCard,
  onRename,
  onDelete,
  pageCount,
}: PageGroupSectionProps) {
  const [renaming, setRenaming] = useState(false);
  const real = groupId !== null;
  return (
    <section
      aria-label={real ? `Group ${name}` : 'Ungrouped pages'}
      data-group-id={groupId ?? ''}
      onDragOver={onDragOver}
      onDrop={onDrop}
      className={`@container rounded-lg border p-3 transition-colors ${isDropSection ? 'border-amber-400/60 bg-amber-500/5' : 'border-edge-subtle'}`}
    >
      <div className="flex items-center gap-2">
        {renaming ? (
          <RenameField
            name={name}
            onCancel={() => setRenaming(false)}
            onCommit={(next) => {
              setRenaming(false);
              onRename?.(next);
            }}
          />
        ) : (
          <button
            type="button"
            aria-label={`${collapsed ? 'Expand' : 'Collapse'} ${name}`}
            aria-expanded={!collapsed}
            onClick={onToggle}
            className="flex min-w-0 flex-1 items-center gap-2 text-left"
          >
            <ChevronDown size={16} className={`shrink-0 transition-transform ${collapsed ? '-rotate-90' : ''}`} aria-hidden />
            {color && <span className="inline-block h-3 w-3 shrink-0 rounded-full" style={{ backgroundColor: color }} aria-hidden />}
            <span title={name} className={`truncate text-xs font-semibold uppercase tracking-wider ${real ? 'text-gray-200' : 'text-gray-500'}`}>
              {name}
            </span>
            <span className="rounded-full bg-surface-sunken px-2 text-xs text-gray-300">{pageCount}</span>
          </button>
        )}
        {real && !renaming && (
          <span className="flex shrink-0 gap-0.5">
            <button type="button" title="Rename group" aria-label="Rename group" onClick={() => setRenaming(true)} className="rounded p-1 text-gray-400 hover:bg-surface-hover hover:text-white">
              <Pencil size={14} />
            </button>
            <button
              type="button"
              title="Delete group (pages move to Ungrouped)"
              aria-label="Delete group (pages move to Ungrouped)"
              onClick={onDelete}
              className="rounded p-1 text-gray-400 hover:bg-red-500/20 hover:text-red-400"
            >
              <Trash2 size={14} />
            </button>
          </span>
        )}
      </div>
      {!collapsed &&
        (pages.length === 0 ? (
          <div className={`mt-3 rounded border-2 border-dashed p-6 text-center text-sm ${isDropSection ? 'border-amber-400 text-amber-300' : 'border-edge text-gray-500'}`}>
            Drop pages here
          </div>
        ) : (
          <div className={`mt-3 ${CARD_GRID}`}>{pages.map((page, i) => renderCard(page, i))}</div>
        ))}
    </section>
  );
}
