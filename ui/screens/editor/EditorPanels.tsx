// The editor's side panels. The page settings with the button library (left)
// are not part of this version yet: the panel says so instead of offering
// controls that do nothing. The right panel holds what the button panel slot
// gives for the selection.
import { MousePointerClick } from 'lucide-react';
import type { ReactNode } from 'react';

export function PageSettingsPanel({ width }: { width: number }) {
  return (
    <aside
      data-tour="editor-page-settings"
      aria-label="Page settings"
      className="flex shrink-0 flex-col overflow-y-auto border-r border-edge-subtle bg-surface-raised"
      style={{ width }}
    >
      <h2 className="border-b border-edge-subtle px-4 py-3 text-sm font-semibold text-gray-200">Page Settings</h2>
      <p className="px-4 py-4 text-sm text-gray-400">The page's settings and the button library are not available in this version yet.</p>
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
