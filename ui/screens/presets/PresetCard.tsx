// One preset: its name and window count, its actions, and below it, while the pointer
// or the focus is on it, the captured windows.
import { AppWindow, Camera, Loader2, Pencil, Play, Trash2, type LucideIcon } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import type { MonitorInfo, WindowPreset } from '../../../protocol';
import type { PresetAction } from '../../core/presets/WindowPresetsModel';
import { capturedText, snapshotOf, windowsText } from '../../core/presets/presetRules';
import { CapturedWindowsTable } from './CapturedWindowsTable';
import { PresetRenameField } from './PresetRenameField';

export interface PresetCardActions {
  onCapture(): void;
  onApply(): void;
  onRename(name: string): void;
  onDelete(): void;
  onRemoveWindow(index: number): void;
  onSaveTabs(index: number, tabs: string[]): void;
}

export interface PresetCardProps extends PresetCardActions {
  preset: WindowPreset;
  monitors: readonly MonitorInfo[];
  busy?: PresetAction;
  /** The first card carries the tour's marks. */
  first?: boolean;
}

interface CardButtonProps {
  icon: LucideIcon;
  tooltip: string;
  disabled: boolean;
  spinning?: boolean;
  danger?: boolean;
  tour?: string;
  onClick(): void;
  children: ReactNode;
}

function CardButton({ icon: Icon, tooltip, disabled, spinning, danger, tour, onClick, children }: CardButtonProps) {
  return (
    <button
      type="button"
      title={tooltip}
      disabled={disabled}
      data-tour={tour}
      onClick={onClick}
      className={`inline-flex items-center gap-1 rounded px-2 py-1 text-xs font-medium transition-colors disabled:cursor-not-allowed disabled:opacity-50 ${
        danger ? 'bg-surface-sunken text-red-300 enabled:hover:bg-red-600 enabled:hover:text-white' : 'bg-surface-sunken text-gray-200 enabled:hover:bg-surface-hover enabled:hover:text-white'
      }`}
    >
      {spinning ? <Loader2 size={12} className="animate-spin" aria-hidden /> : <Icon size={12} aria-hidden />}
      {children}
    </button>
  );
}

export function PresetCard({ preset, monitors, busy, first = false, onCapture, onApply, onRename, onDelete, onRemoveWindow, onSaveTabs }: PresetCardProps) {
  const [renaming, setRenaming] = useState(false);
  const snapshot = snapshotOf(preset);
  const count = snapshot.length;
  const captured = capturedText(preset);
  const disabled = busy !== undefined;

  return (
    <article data-preset-id={preset.id} aria-label={preset.name} className="group flex flex-col rounded-lg bg-surface-raised shadow-lg">
      <div className="p-4">
        <div className="flex items-start gap-3">
          <AppWindow size={28} className="mt-0.5 shrink-0 text-amber-400" aria-hidden />
          <div className="min-w-0 flex-1">
            {renaming ? (
              <PresetRenameField
                name={preset.name}
                onCommit={(name) => {
                  setRenaming(false);
                  onRename(name);
                }}
                onCancel={() => setRenaming(false)}
              />
            ) : (
              <h3 className="truncate font-semibold" title={preset.name}>
                {preset.name}
              </h3>
            )}
            <p className="text-sm text-gray-400">{count > 0 ? windowsText(count) : 'Empty — awaiting capture'}</p>
          </div>
        </div>
        <div className="mt-3 flex flex-wrap gap-1.5">
          <CardButton icon={Camera} tooltip="Capture current layout" disabled={disabled} spinning={busy === 'capture'} tour={first ? 'presets-capture' : undefined} onClick={onCapture}>
            Capture
          </CardButton>
          {count > 0 && (
            <CardButton icon={Play} tooltip="Apply preset" disabled={disabled} spinning={busy === 'apply'} tour={first ? 'presets-apply' : undefined} onClick={onApply}>
              Apply
            </CardButton>
          )}
          <CardButton icon={Pencil} tooltip="Rename" disabled={disabled} spinning={busy === 'rename'} onClick={() => setRenaming(true)}>
            Edit
          </CardButton>
          <CardButton icon={Trash2} tooltip="Delete" disabled={disabled} spinning={busy === 'delete'} danger onClick={onDelete}>
            Delete
          </CardButton>
        </div>
      </div>
      <footer className="flex flex-wrap justify-between gap-x-3 gap-y-1 border-t border-edge-subtle px-4 py-2 text-xs text-gray-400">
        <span>
          Windows <span className="font-semibold text-gray-200">{count}</span>
        </span>
        {captured && (
          <span>
            Captured <span className="text-gray-200">{captured}</span>
          </span>
        )}
      </footer>
      {count > 0 && (
        // Unfolds under the pointer or the focus; folded, its controls are out of the tab order. It
        // turns visible at once (Tab goes on into it) and hidden only once it has folded.
        <div className="invisible max-h-0 overflow-hidden transition-[max-height,visibility] duration-300 group-focus-within:visible group-focus-within:max-h-64 group-focus-within:transition-[max-height] group-hover:visible group-hover:max-h-64 group-hover:transition-[max-height]">
          <div className="max-h-64 overflow-auto border-t border-edge-subtle">
            <CapturedWindowsTable snapshot={snapshot} monitors={monitors} onRemove={onRemoveWindow} onSaveTabs={onSaveTabs} />
          </div>
        </div>
      )}
    </article>
  );
}
