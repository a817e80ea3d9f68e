// The profile's library buttons in the left panel: searched, sorted, grouped by
// category (with the groups made for later), reordered and grouped by dragging,
// pinned to every page, deleted, found on the canvas and placed on the page by
// a double-click or a drag onto the canvas.
import { ArrowUpDown, ChevronDown, FolderPlus, Pencil, Plus, Search, Trash2, X } from 'lucide-react';
import { startTransition, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type DragEvent } from 'react';
import { flushSync } from 'react-dom';
import { useStores } from '../../../wiring/stores';
import { useStore } from '../../../wiring/useStore';
import { browserStorage } from '../../../core/browserStorage';
import { dropZone, groupDrop, rowDrop, rowMark, type DropOutcome, type DropZone } from '../../../core/library/drops';
import { GENERAL, groupBuckets, groupNames, groupOf } from '../../../core/library/groups';
import { nextSortMode, searchButtons, sortButtons, sortTooltip, type SortMode } from '../../../core/library/ordering';
import { deleteQuestion, placementCount } from '../../../core/library/rowLook';
import type { Button } from '../../../core/records/Button';
import { LIBRARY_DRAG_TYPE } from '../PageCanvas';
import { useButtonPins } from '../usePinToggle';
import { LibraryMenu } from './LibraryMenu';
import { LibraryModel } from './LibraryModel';
import { LibraryRow, RowBoundary } from './LibraryRow';

/** What the library asks of the page editor. */
export interface LibraryOperations {
  /** Puts the library button on the page, in the middle. */
  place(button: Button): void;
  /** A new button in the middle of the page ("Create new button"). */
  addCentred(): void;
  /** Selects the button's placement, here or on the first other page that has one. */
  focus(buttonId: string): void;
}

export interface ButtonLibraryProps {
  buttons: readonly Button[];
  profileId: string | null;
  operations: LibraryOperations;
  storage?: Storage | null;
  /** The system's confirmation box. */
  confirm?: (message: string) => boolean;
}

interface DragState {
  id: string;
  group: string;
  overRow: { id: string; zone: DropZone } | null;
  overGroup: string | null;
}

const ICON_BUTTON = 'rounded p-1 text-gray-400 hover:bg-surface-hover hover:text-white';
const FIELD = 'w-full rounded border border-[#52525B] bg-[#3F3F46] px-2 py-1 text-xs text-white outline-none focus:border-accent';

const isLibraryDrag = (e: DragEvent) => Array.from(e.dataTransfer.types).includes(LIBRARY_DRAG_TYPE);

function systemConfirm(message: string): boolean {
  return globalThis.confirm?.(message) ?? false;
}

/** A row is at least this tall (its swatch and padding), in px. */
const ROW_MIN_HEIGHT = 36;

/** Rows drawn with the editor's first frame where nothing can tell where the library lies: as many as the window could show, were the panel all library. */
function firstFrameRows(): number {
  return typeof window === 'undefined' ? 40 : Math.max(1, Math.ceil(window.innerHeight / ROW_MIN_HEIGHT));
}

// How many rows the library showed when the editor last opened in this window:
// opened again, it draws as many at once, and only a wrong guess costs a second layout.
let rowsShownLast: number | null = null;

/**
 * The rows to draw with the editor's first frame: as many as could show between
 * the library's top and the window's bottom. Told by an observer that reports
 * after the first layout and before that frame is painted, so the rows in sight
 * are there when it is; the rest come after it.
 */
function useFirstFrameRows(): [(el: HTMLElement | null) => () => void, number] {
  const [rows, setRows] = useState(() => (typeof ResizeObserver === 'undefined' ? firstFrameRows() : (rowsShownLast ?? 0)));
  const drawn = useRef(rows);
  const ref = useCallback((el: HTMLElement | null) => {
    if (!el || typeof ResizeObserver === 'undefined') return () => {};
    const observer = new ResizeObserver(() => {
      observer.disconnect();
      const top = Math.max(0, el.getBoundingClientRect().top);
      const shown = Math.max(0, Math.ceil((window.innerHeight - top) / ROW_MIN_HEIGHT));
      rowsShownLast = shown;
      if (shown <= drawn.current) return;
      drawn.current = shown;
      flushSync(() => setRows(shown));
    });
    observer.observe(el);
    return () => observer.disconnect();
  }, []);
  return [ref, rows];
}

/** False until the first frame with this component has been drawn (true at once where there are no frames). */
function useAfterFirstFrame(): boolean {
  const [after, setAfter] = useState(() => typeof requestAnimationFrame === 'undefined');
  useEffect(() => {
    if (after) return;
    const frame = requestAnimationFrame(() => startTransition(() => setAfter(true)));
    return () => cancelAnimationFrame(frame);
  }, [after]);
  return after;
}

export function ButtonLibrary({ buttons: given, profileId, operations, storage = browserStorage(), confirm = systemConfirm }: ButtonLibraryProps) {
  const { buttonStore, pageStore } = useStores();
  // Born with its profile: setting it only after the first render would draw the library twice before the editor's first frame.
  const [model] = useState(() => {
    const created = new LibraryModel(buttonStore, storage);
    created.setProfile(profileId);
    return created;
  });
  useLayoutEffect(() => model.setProfile(profileId), [model, profileId]);
  const extraGroups = useStore(model, (m) => m.extraGroups);
  const collapsed = useStore(model, (m) => m.collapsed);
  const order = useStore(model, (m) => m.order);
  const pins = useButtonPins(profileId ?? undefined);

  // A record without an id cannot be dragged, pinned or placed: it is left out.
  const buttons = useMemo(() => given.filter((b): b is Button => !!b && typeof b === 'object' && typeof b.id === 'string' && b.id !== ''), [given]);
  useEffect(() => model.syncOrder(buttons), [model, buttons]);

  const [search, setSearch] = useState('');
  const [sortMode, setSortMode] = useState<SortMode>('manual');
  const [drag, setDrag] = useState<DragState | null>(null);
  const [menu, setMenu] = useState<{ x: number; y: number; button: Button } | null>(null);
  const [renaming, setRenaming] = useState<{ group: string; text: string } | null>(null);
  const [newGroup, setNewGroup] = useState<string | null>(null);

  // A long library draws the rows a panel shows at first with the editor, the rest just after its first frame.
  const drawnOnce = useAfterFirstFrame();
  const [libraryBox, firstRows] = useFirstFrameRows();

  const sorted = useMemo(() => sortButtons(buttons, sortMode, order), [buttons, sortMode, order]);
  const buckets = useMemo(() => groupBuckets(searchButtons(sorted, search), extraGroups), [sorted, search, extraGroups]);
  const names = useMemo(() => groupNames(buttons, extraGroups), [buttons, extraGroups]);
  const shownRows = new Map<string, number>();
  let rowsDrawn = 0;
  let rowsLeft = drawnOnce ? Infinity : firstRows;
  for (const bucket of buckets) {
    const shown = collapsed.includes(bucket.name) ? 0 : Math.min(rowsLeft, bucket.buttons.length);
    shownRows.set(bucket.name, shown);
    rowsLeft -= shown;
  }

  // Handlers.
  const apply = (outcome: DropOutcome, draggedId: string) => {
    switch (outcome.kind) {
      case 'newGroup': {
        const name = model.newGroupFor(outcome.buttonIds, buttons);
        setRenaming({ group: name, text: name });
        return;
      }
      case 'reorder':
        return model.setOrder(outcome.order);
      case 'assign':
        setMenu(null);
        return model.assign(draggedId, outcome.group);
    }
  };
  const startDrag = (e: DragEvent, button: Button) => {
    e.dataTransfer.setData('text/plain', button.id);
    e.dataTransfer.setData(LIBRARY_DRAG_TYPE, button.id);
    e.dataTransfer.effectAllowed = 'move';
    setDrag({ id: button.id, group: groupOf(button), overRow: null, overGroup: null });
  };
  const overRow = (e: DragEvent, button: Button) => {
    if (!drag || !isLibraryDrag(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'move';
    const box = e.currentTarget.getBoundingClientRect();
    const zone = dropZone(e.clientY - box.top, box.height);
    setDrag((d) => (d && (d.overRow?.id !== button.id || d.overRow.zone !== zone) ? { ...d, overRow: { id: button.id, zone } } : d));
  };
  const dropOnRow = (e: DragEvent, target: Button) => {
    if (!drag || !isLibraryDrag(e)) return;
    e.preventDefault();
    e.stopPropagation();
    const outcome = rowDrop({
      draggedId: drag.id,
      targetId: target.id,
      draggedGroup: drag.group,
      targetGroup: groupOf(target),
      groupNames: names,
      sortedIds: sorted.map((b) => b.id),
      order,
    });
    setDrag(null);
    apply(outcome, drag.id);
  };
  const overGroup = (e: DragEvent, group: string) => {
    if (!drag || !isLibraryDrag(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'move';
    const onRow = !!(e.target as Element).closest?.('[data-library-row]');
    setDrag((d) => (d && (d.overGroup !== group || (!onRow && d.overRow)) ? { ...d, overGroup: group, overRow: onRow ? d.overRow : null } : d));
  };
  const dropOnGroup = (e: DragEvent, group: string) => {
    if (!drag || !isLibraryDrag(e)) return;
    e.preventDefault();
    const outcome = groupDrop(drag.group, group);
    setDrag(null);
    apply(outcome, drag.id);
  };

  const deleteButton = (button: Button) => {
    setMenu(null);
    if (!confirm(deleteQuestion(button.name, placementCount(pageStore.getPages(), button.id)))) return;
    buttonStore.deleteButton(button.id).then(
      () => model.forget(button.id),
      (err) => console.error('Failed to delete button:', err),
    );
  };
  const submitRename = () => {
    if (!renaming) return;
    setRenaming(null);
    void model.renameGroup(renaming.group, renaming.text, buttons);
  };
  const addGroup = () => {
    if (newGroup !== null) model.addGroup(newGroup, buttons);
    setNewGroup(null);
  };

  const sortLabel = sortTooltip(sortMode);
  return (
    <section
      ref={libraryBox}
      aria-label="Button Library"
      className="flex min-h-0 flex-col gap-2"
      onDragLeave={(e) => {
        // The drag left the library: no group or row is under it any more.
        if (drag && !e.currentTarget.contains(e.relatedTarget as Node | null)) setDrag((d) => d && { ...d, overGroup: null, overRow: null });
      }}
    >
      <div className="flex items-center gap-1">
        <h3 className="min-w-0 flex-1 truncate text-[11px] font-semibold uppercase tracking-wider text-gray-300">Button Library</h3>
        <button
          type="button"
          title={sortLabel}
          aria-label={sortLabel}
          aria-pressed={sortMode !== 'manual'}
          onClick={() => setSortMode(nextSortMode(sortMode))}
          className={`${ICON_BUTTON} ${sortMode !== 'manual' ? 'bg-amber-400/15 text-amber-400' : ''}`}
        >
          <ArrowUpDown size={14} aria-hidden />
        </button>
        <button type="button" title="Create new group" aria-label="Create new group" onClick={() => setNewGroup('')} className={ICON_BUTTON}>
          <FolderPlus size={14} aria-hidden />
        </button>
        <button type="button" title="Create new button" aria-label="Create new button" onClick={operations.addCentred} className={ICON_BUTTON}>
          <Plus size={14} aria-hidden />
        </button>
      </div>

      {newGroup !== null && (
        <form
          className="flex items-center gap-1"
          onSubmit={(e) => {
            e.preventDefault();
            addGroup();
          }}
        >
          <input
            autoFocus
            type="text"
            value={newGroup}
            placeholder="Group name..."
            aria-label="New group name"
            onChange={(e) => setNewGroup(e.target.value)}
            onKeyDown={(e) => e.key === 'Escape' && setNewGroup(null)}
            className={FIELD}
          />
          <button type="submit" className="rounded bg-accent px-2 py-1 text-xs text-white hover:bg-accent-hover">
            Add
          </button>
          <button type="button" aria-label="Cancel new group" title="Cancel" onClick={() => setNewGroup(null)} className={ICON_BUTTON}>
            <X size={14} aria-hidden />
          </button>
        </form>
      )}

      <div className="relative">
        <Search size={12} aria-hidden className="absolute left-2 top-1/2 -translate-y-1/2 text-gray-500" />
        <input
          type="search"
          value={search}
          placeholder="Search buttons..."
          aria-label="Search buttons"
          onChange={(e) => setSearch(e.target.value)}
          className={`${FIELD} pl-6`}
        />
      </div>

      {buttons.length === 0 ? (
        <p className="py-2 text-center text-xs text-gray-500">No buttons yet</p>
      ) : (
        buckets.every((b) => b.buttons.length === 0) && <p className="py-2 text-center text-xs text-gray-500">No matches</p>
      )}

      <div className="flex flex-col gap-1.5">
        {buckets.map(({ name, buttons: rows }) => {
          const isCollapsed = collapsed.includes(name);
          const target = drag !== null && drag.overGroup === name && drag.group !== name;
          const editing = renaming?.group === name;
          return (
            <div
              key={name}
              role="group"
              aria-label={`${name} group`}
              data-library-group={name}
              onDragOver={(e) => overGroup(e, name)}
              onDrop={(e) => dropOnGroup(e, name)}
              className={`flex flex-col rounded ${target ? 'bg-amber-400/10 ring-1 ring-amber-400' : drag ? 'ring-1 ring-white/10' : ''}`}
            >
              <div className="flex items-center gap-1 px-0.5 py-0.5">
                <button
                  type="button"
                  title={isCollapsed ? 'Expand group' : 'Collapse group'}
                  aria-label={`${isCollapsed ? 'Expand' : 'Collapse'} ${name} group`}
                  aria-expanded={!isCollapsed}
                  onClick={() => model.toggleCollapsed(name)}
                  className="text-gray-400 hover:text-white"
                >
                  <ChevronDown size={12} aria-hidden className={`transition-transform ${isCollapsed ? '-rotate-90' : ''}`} />
                </button>
                {editing ? (
                  <input
                    autoFocus
                    type="text"
                    value={renaming.text}
                    aria-label={`New name for ${name}`}
                    onFocus={(e) => e.target.select()}
                    onChange={(e) => setRenaming({ group: name, text: e.target.value })}
                    onBlur={submitRename}
                    onKeyDown={(e) => {
                      if (e.key === 'Enter') submitRename();
                      if (e.key === 'Escape') setRenaming(null);
                    }}
                    className={`${FIELD} py-0.5`}
                  />
                ) : (
                  <span
                    title={name === GENERAL ? undefined : 'Double-click to rename'}
                    onDoubleClick={() => name !== GENERAL && setRenaming({ group: name, text: name })}
                    className="flex min-w-0 flex-1 gap-1 text-[10px] font-semibold uppercase tracking-wider text-gray-400"
                  >
                    {/* A long name is cut; its count stays. */}
                    <span className="truncate">{name}</span>
                    <span className="shrink-0 font-normal normal-case">{target ? '— drop to assign' : `(${rows.length})`}</span>
                  </span>
                )}
                {name !== GENERAL && !editing && (
                  <>
                    <button type="button" title="Rename group" aria-label="Rename group" onClick={() => setRenaming({ group: name, text: name })} className={ICON_BUTTON}>
                      <Pencil size={11} aria-hidden />
                    </button>
                    <button
                      type="button"
                      title="Delete group (moves buttons to General)"
                      aria-label="Delete group (moves buttons to General)"
                      onClick={() => void model.deleteGroup(name, buttons)}
                      className={`${ICON_BUTTON} hover:text-red-400`}
                    >
                      <Trash2 size={11} aria-hidden />
                    </button>
                  </>
                )}
              </div>
              {target && (isCollapsed || rows.length === 0) && (
                <div className="mx-1 mb-1 rounded border border-dashed border-amber-400/70 py-2 text-center text-[10px] text-amber-300">Drop here</div>
              )}
              {!isCollapsed && rows.length > 0 && (
                <ul className="flex flex-col">
                  {rows.slice(0, shownRows.get(name)).map((button) => (
                    <RowBoundary key={button.id}>
                      <LibraryRow
                        button={button}
                        pinned={profileId ? pins.pinned(button.id) : null}
                        mark={drag && drag.id !== button.id && drag.overRow?.id === button.id ? rowMark(name, drag.overRow.zone) : null}
                        dragged={drag?.id === button.id}
                        deferred={rowsDrawn++ >= firstRows}
                        onDragStart={(e) => startDrag(e, button)}
                        onDragOver={(e) => overRow(e, button)}
                        onDrop={(e) => dropOnRow(e, button)}
                        onDragEnd={() => setDrag(null)}
                        onPlace={() => operations.place(button)}
                        onContextMenu={(x, y) => setMenu({ x, y, button })}
                        onTogglePin={() => void pins.toggle(button.id)}
                        onDelete={() => deleteButton(button)}
                      />
                    </RowBoundary>
                  ))}
                </ul>
              )}
            </div>
          );
        })}
      </div>

      {menu && (
        <LibraryMenu
          x={menu.x}
          y={menu.y}
          pinned={profileId ? pins.pinned(menu.button.id) : null}
          groups={names}
          onTogglePin={() => void pins.toggle(menu.button.id)}
          onCreateGroup={() => {
            const name = model.newGroupFor([menu.button.id], buttons);
            setRenaming({ group: name, text: name });
          }}
          onAssign={(group) => model.assign(menu.button.id, group)}
          onFocus={() => operations.focus(menu.button.id)}
          onDelete={() => deleteButton(menu.button)}
          onClose={() => setMenu(null)}
        />
      )}
    </section>
  );
}
