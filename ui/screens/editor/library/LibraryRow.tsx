// One library button: a grip, its swatch, its name over its group and action,
// and the pin and delete buttons that show on hover (the pin stays while
// pinned). The whole row drags; a double-click on it places the button.
import { Component, type DragEvent, type ErrorInfo, type ReactNode } from 'react';
import { GENERAL, groupOf } from '../../../core/library/groups';
import type { RowMark } from '../../../core/library/drops';
import { actionCaption, groupPrefix, swatchLook } from '../../../core/library/rowLook';
import type { Button } from '../../../core/records/Button';
import { cssUrl } from '../../../core/backendUrls';
import './rowIcons.css';

export interface LibraryRowProps {
  button: Button;
  /** Pinned state; null hides the pin (no profile). */
  pinned: boolean | null;
  /** How a drag over the row shows, when one is. */
  mark: RowMark | null;
  dragged: boolean;
  /** Drawn after the editor's first frame, most likely below the panel's fold. */
  deferred?: boolean;
  onDragStart(e: DragEvent): void;
  onDragOver(e: DragEvent): void;
  onDrop(e: DragEvent): void;
  onDragEnd(): void;
  onPlace(): void;
  onContextMenu(x: number, y: number): void;
  onTogglePin(): void;
  onDelete(): void;
}

// Rows scrolled out of the panel are not laid out or painted until they come near.
// Not the rows of the first frame: settling which of those are in sight would
// lay the whole editor out a second time before that frame is painted.
const DEFERRED = '[contain-intrinsic-size:auto_36px] [content-visibility:auto]';

const MARKS: Readonly<Record<RowMark, string>> = {
  ring: 'ring-2 ring-inset ring-blue-400 bg-blue-400/15',
  lineTop: 'shadow-[inset_0_2px_0_0_#F59E0B]',
  lineBottom: 'shadow-[inset_0_-2px_0_0_#F59E0B]',
};

function Swatch({ button }: { button: Button }) {
  const look = swatchLook(button);
  return (
    <span
      aria-hidden
      className="flex h-7 w-7 shrink-0 items-center justify-center overflow-hidden text-xs font-bold"
      style={{
        backgroundColor: look.fill,
        borderRadius: look.borderRadius,
        clipPath: look.clipPath,
        color: look.letterColor,
        ...(look.image ? { backgroundImage: cssUrl(look.image), backgroundSize: 'cover', backgroundPosition: 'center' } : {}),
      }}
    >
      {look.letter}
    </span>
  );
}

export function LibraryRow(props: LibraryRowProps) {
  const { button, pinned, mark, dragged, deferred = false } = props;
  const name = typeof button.name === 'string' ? button.name : '';
  const caption = actionCaption(button);
  const shownName = name || 'Untitled';
  return (
    <li
      data-library-row={button.id}
      draggable
      onDragStart={props.onDragStart}
      onDragOver={props.onDragOver}
      onDrop={props.onDrop}
      onDragEnd={props.onDragEnd}
      onDoubleClick={props.onPlace}
      onContextMenu={(e) => {
        e.preventDefault();
        props.onContextMenu(e.clientX, e.clientY);
      }}
      className={`group flex cursor-grab items-center gap-2 rounded px-1.5 py-1 hover:bg-surface-hover ${deferred ? DEFERRED : ''} ${mark ? MARKS[mark] : ''} ${dragged ? 'opacity-40' : ''}`}
    >
      <span
        title={groupOf(button) === GENERAL ? 'Drag anywhere to group with another button' : 'Drag to reorder within group'}
        className="mask-icon size-3 row-icon-grip text-gray-500"
      />
      <Swatch button={button} />
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="truncate text-xs text-gray-100" title={shownName}>
          {shownName}
        </span>
        <span className="truncate text-[10px] text-gray-400">
          {groupPrefix(button)}
          {caption.none ? <span className="text-gray-500">{caption.text}</span> : caption.text}
        </span>
      </span>
      {pinned !== null && (
        <button
          type="button"
          title={pinned ? 'Unpin from profile' : 'Pin to profile'}
          aria-label={pinned ? `Unpin ${shownName} from profile` : `Pin ${shownName} to profile`}
          aria-pressed={pinned}
          onClick={props.onTogglePin}
          onDoubleClick={(e) => e.stopPropagation()}
          className={`shrink-0 rounded p-0.5 hover:bg-surface-overlay ${pinned ? 'text-amber-400' : 'row-reveal text-gray-400 opacity-0 focus:opacity-100 group-hover:opacity-100'}`}
        >
          <span aria-hidden className={`mask-icon size-3 ${pinned ? 'row-icon-pin-filled' : 'row-icon-pin'}`} />
        </button>
      )}
      <button
        type="button"
        title="Delete button"
        aria-label={`Delete ${shownName}`}
        onClick={props.onDelete}
        onDoubleClick={(e) => e.stopPropagation()}
        className="row-reveal shrink-0 rounded p-0.5 text-gray-400 opacity-0 hover:bg-surface-overlay hover:text-red-400 focus:opacity-100 group-hover:opacity-100"
      >
        <span aria-hidden className="mask-icon size-3 row-icon-trash" />
      </button>
    </li>
  );
}

/** A row that cannot be drawn (a malformed record) shows that, and the rest of the list stays. */
export class RowBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('Error drawing a library button:', error, info.componentStack);
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return <li className="px-1.5 py-1 text-[11px] text-red-400">This button cannot be shown</li>;
  }
}
