// The editor's side panels: the left one holds the page settings with the
// button library, the right one what the button panel slot gives for the
// selection.
import { MousePointerClick } from 'lucide-react';
import type { ReactNode } from 'react';

export function LeftPanel({ width, children }: { width: number; children: ReactNode }) {
  return (
    <aside
      data-tour="editor-page-settings"
      aria-label="Page settings"
      className="flex shrink-0 flex-col overflow-y-auto border-r border-edge-subtle bg-surface-raised"
      style={{ width }}
    >
      {children}
    </aside>
  );
}

/** The right panel: the hint while nothing is selected, else what the screen's button panel slot gives. */
export function SelectionPanel({ width, children }: { width: number; children: ReactNode }) {
  return (
    <aside aria-label="Button properties" className="flex shrink-0 flex-col overflow-y-auto border-l border-edge-subtle bg-surface-raised" style={{ width }}>
      {children || (
        <div className="flex flex-1 flex-col items-center justify-center gap-2 p-6 text-center text-sm text-gray-500">
          <MousePointerClick size={28} aria-hidden />
          <p>Select a button to edit its properties</p>
        </div>
      )}
    </aside>
  );
}
