// The canvas's three context menus: a placement's, a pinned placement's and
// the bare canvas's. Each is a small box at the pointer that closes on any
// press outside it and after an item is used; the button library's menu is
// built of the same parts.
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import type { Page, Placement } from '../../core/records/Page';

interface MenuBoxProps {
  label: string;
  x: number;
  y: number;
  onClose(): void;
  children: ReactNode;
}

export function MenuBox({ label, x, y, onClose, children }: MenuBoxProps) {
  const box = useRef<HTMLDivElement>(null);
  const [at, setAt] = useState({ x, y });
  // Kept inside the window when opened near its right or bottom edge.
  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const { width, height } = el.getBoundingClientRect();
    setAt({ x: Math.max(0, Math.min(x, window.innerWidth - width - 4)), y: Math.max(0, Math.min(y, window.innerHeight - height - 4)) });
  }, [x, y]);
  useEffect(() => {
    const onPress = (e: MouseEvent) => {
      if (!box.current?.contains(e.target as Node)) onClose();
    };
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && onClose();
    document.addEventListener('mousedown', onPress, true);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onPress, true);
      document.removeEventListener('keydown', onKey);
    };
  }, [onClose]);
  return (
    <div
      ref={box}
      role="menu"
      aria-label={label}
      className="fixed z-40 min-w-[11rem] rounded-md border border-edge-subtle bg-surface-overlay py-1 text-sm shadow-xl"
      style={{ left: at.x, top: at.y }}
      onContextMenu={(e) => e.preventDefault()}
    >
      {children}
    </div>
  );
}

export function MenuItem({ children, label, disabled = false, onSelect }: { children: ReactNode; label?: string; disabled?: boolean; onSelect(): void }) {
  return (
    <button
      type="button"
      role="menuitem"
      aria-label={label}
      disabled={disabled}
      onClick={onSelect}
      className="block w-full px-3 py-1.5 text-left text-gray-200 enabled:hover:bg-surface-hover enabled:hover:text-white disabled:cursor-not-allowed disabled:text-gray-500"
    >
      {children}
    </button>
  );
}

export function Separator() {
  return <div role="separator" className="my-1 border-t border-edge-subtle" />;
}

export interface PlacementMenuProps {
  x: number;
  y: number;
  hasCopied: boolean;
  /** Shown when the button can be pinned: its current pinned state (optimistic while a request runs). */
  pinned: boolean | null;
  onCopy(): void;
  onPaste(): void;
  onDelete(): void;
  onTogglePin(): void;
  onClose(): void;
}

export function PlacementMenu({ x, y, hasCopied, pinned, onCopy, onPaste, onDelete, onTogglePin, onClose }: PlacementMenuProps) {
  const use = (action: () => void) => () => {
    action();
    onClose();
  };
  return (
    <MenuBox label="Button options" x={x} y={y} onClose={onClose}>
      <MenuItem label="Copy button" onSelect={use(onCopy)}>
        Copy
      </MenuItem>
      <MenuItem label="Paste button" disabled={!hasCopied} onSelect={use(onPaste)}>
        Paste
      </MenuItem>
      <MenuItem label="Delete button from page" onSelect={use(onDelete)}>
        Delete
      </MenuItem>
      {pinned !== null && (
        <>
          <Separator />
          {/* The menu stays until the pin request has ended. */}
          <MenuItem onSelect={onTogglePin}>{pinned ? 'Unpin from profile' : 'Pin to profile'}</MenuItem>
        </>
      )}
    </MenuBox>
  );
}

export interface PinnedMenuProps {
  x: number;
  y: number;
  page: Page;
  placement: Placement;
  onOverride(): void;
  onReset(): void;
  onUnpin(): void;
  onClose(): void;
}

/** Whether the page holds an override for the pinned button: a position, a size or a button. */
export function hasPinnedOverride(page: Page, buttonId: string | undefined): boolean {
  const overrides = page.pinnedOverrides;
  if (!buttonId || !overrides || typeof overrides !== 'object' || !Object.hasOwn(overrides, buttonId)) return false;
  const o = overrides[buttonId];
  return !!(o && (o.position || o.size || o.button));
}

export function PinnedMenu({ x, y, page, placement, onOverride, onReset, onUnpin, onClose }: PinnedMenuProps) {
  const use = (action: () => void) => () => {
    action();
    onClose();
  };
  return (
    <MenuBox label="Pinned button options" x={x} y={y} onClose={onClose}>
      <MenuItem onSelect={use(onOverride)}>Override on this page…</MenuItem>
      <MenuItem disabled={!hasPinnedOverride(page, placement._sourceButtonId)} onSelect={use(onReset)}>
        Reset override (use defaults)
      </MenuItem>
      <Separator />
      <MenuItem onSelect={use(onUnpin)}>Unpin from this page</MenuItem>
    </MenuBox>
  );
}

export function CanvasMenu({ x, y, hasCopied, onPaste, onClose }: { x: number; y: number; hasCopied: boolean; onPaste(): void; onClose(): void }) {
  return (
    <MenuBox label="Canvas options" x={x} y={y} onClose={onClose}>
      <MenuItem
        label="Paste button"
        disabled={!hasCopied}
        onSelect={() => {
          onPaste();
          onClose();
        }}
      >
        Paste
      </MenuItem>
    </MenuBox>
  );
}
