// The editor's side panels. The page settings with the button library (left)
// and the button and batch editors (right) are not part of this version yet:
// the panels say so instead of offering controls that do nothing.
import { MousePointerClick } from 'lucide-react';
import type { Placement } from '../../core/records/Page';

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

export function SelectionPanel({ width, selected }: { width: number; selected: readonly Placement[] }) {
  const [only] = selected;
  return (
    <aside aria-label="Button properties" className="flex shrink-0 flex-col overflow-y-auto border-l border-edge-subtle bg-surface-raised" style={{ width }}>
      {selected.length === 0 ? (
        <div className="flex flex-1 flex-col items-center justify-center gap-2 p-6 text-center text-sm text-gray-500">
          <MousePointerClick size={28} aria-hidden />
          <p>Select a button to edit its properties</p>
        </div>
      ) : (
        <>
          <h2 className="truncate border-b border-edge-subtle px-4 py-3 text-sm font-semibold text-gray-200">
            {selected.length > 1 ? `${selected.length} buttons selected` : only.button?.name || 'Button'}
          </h2>
          <p className="px-4 py-4 text-sm text-gray-400">
            {selected.length > 1
              ? 'Editing several buttons at once is not available in this version yet.'
              : "Editing a button's look and action is not available in this version yet."}
          </p>
        </>
      )}
    </aside>
  );
}
