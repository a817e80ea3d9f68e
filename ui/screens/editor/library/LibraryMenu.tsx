// A library button's context menu, at the pointer: pin, a new group for it,
// another group (a submenu of every group), finding it on the canvas, and
// deleting it.
import { ChevronRight } from 'lucide-react';
import { useState } from 'react';
import { MenuBox, MenuItem, Separator } from '../CanvasMenus';

export interface LibraryMenuProps {
  x: number;
  y: number;
  /** Shown with a profile: the button's pinned state. */
  pinned: boolean | null;
  groups: readonly string[];
  onTogglePin(): void;
  onCreateGroup(): void;
  onAssign(group: string): void;
  onFocus(): void;
  onDelete(): void;
  onClose(): void;
}

export function LibraryMenu(props: LibraryMenuProps) {
  const { x, y, pinned, groups, onClose } = props;
  const [assigning, setAssigning] = useState(false);
  // Each item does its work and closes the menu.
  const then = (work: () => void) => () => {
    work();
    onClose();
  };
  return (
    <MenuBox label="Library button options" x={x} y={y} onClose={onClose}>
      {pinned !== null && (
        <>
          <MenuItem onSelect={then(props.onTogglePin)}>{pinned ? 'Unpin from profile' : 'Pin to profile'}</MenuItem>
          <Separator />
        </>
      )}
      <MenuItem onSelect={then(props.onCreateGroup)}>Create group</MenuItem>
      <div className="relative" onMouseEnter={() => setAssigning(true)} onMouseLeave={() => setAssigning(false)}>
        <button
          type="button"
          role="menuitem"
          aria-haspopup="menu"
          aria-expanded={assigning}
          onClick={() => setAssigning((a) => !a)}
          className="flex w-full items-center justify-between px-3 py-1.5 text-left text-gray-200 hover:bg-surface-hover hover:text-white"
        >
          Assign to group
          <ChevronRight size={12} aria-hidden />
        </button>
        {assigning && (
          <div
            role="menu"
            aria-label="Groups"
            className="absolute left-full top-0 max-h-64 min-w-[9rem] overflow-y-auto rounded-md border border-edge-subtle bg-surface-overlay py-1 shadow-xl"
          >
            {groups.map((group) => (
              <MenuItem key={group} onSelect={then(() => props.onAssign(group))}>
                <span className="block max-w-[14rem] truncate">{group}</span>
              </MenuItem>
            ))}
          </div>
        )}
      </div>
      <Separator />
      <MenuItem label="Focus button on canvas" onSelect={then(props.onFocus)}>
        Focus on Canvas
      </MenuItem>
      <Separator />
      <MenuItem label="Delete button from library" onSelect={then(props.onDelete)}>
        <span className="text-red-400">Delete button</span>
      </MenuItem>
    </MenuBox>
  );
}
