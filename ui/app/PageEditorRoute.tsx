// The page editor's route: the editor screen with its right panel filled in.
// Until the button editor and the batch editor of the actions area are wired
// here, the panel offers what works without them: the selected buttons'
// position and size, their locks, closing, and removing from the page.
import { Lock, LockOpen, X } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import type { Placement } from '../core/records/Page';
import { UiButton } from '../kit/UiButton';
import type { ButtonPanelProps } from '../screens/editor/buttonPanelSlot';
import { PageEditorScreen } from '../screens/editor/PageEditorScreen';
import type { ScreenProps } from './routes';

export function PageEditorRoute(props: ScreenProps) {
  return <PageEditorScreen {...props} buttonPanel={(panel) => <SelectionGeometryPanel {...panel} />} />;
}

type Field = 'x' | 'y' | 'width' | 'height';
const FIELDS: readonly { field: Field; caption: string; min: number; max: number }[] = [
  { field: 'x', caption: 'X %', min: 0, max: 99 },
  { field: 'y', caption: 'Y %', min: 0, max: 99 },
  { field: 'width', caption: 'W %', min: 1, max: 100 },
  { field: 'height', caption: 'H %', min: 1, max: 100 },
];

function valueOf(p: Placement, field: Field): number | undefined {
  const v = field === 'x' || field === 'y' ? p.position?.[field] : p.size?.[field];
  return typeof v === 'number' && Number.isFinite(v) ? v : undefined;
}

/** The value every placement shares, or null when they differ (or one has none). */
function common(selected: readonly Placement[], field: Field): number | null {
  const values = selected.map((p) => valueOf(p, field));
  const [first] = values;
  return first !== undefined && values.every((v) => v === first) ? first : null;
}

export function SelectionGeometryPanel({ selected, edits }: ButtonPanelProps) {
  const [only] = selected;
  const batch = selected.length > 1;
  const send = (field: Field, value: number) => {
    const partial = field === 'x' || field === 'y' ? { position: { [field]: value } } : { size: { [field]: value } };
    if (batch) return edits.batchGeometry(partial);
    if (field === 'x' || field === 'y') edits.updatePlacementGeometry({ position: { ...only.position!, [field]: value } });
    else edits.updatePlacementGeometry({ size: { ...only.size!, [field]: value } });
  };
  const lockable = !batch && !!only.button;
  const locks = { x: lockable ? 'xyLocked' : null, width: lockable ? 'whLocked' : null } as const;
  const locked = (field: Field) => !batch && !!(field === 'x' || field === 'y' ? only.button?.xyLocked : only.button?.whLocked);
  const hasGeometry = selected.every((p) => p.position && p.size);

  return (
    <section
      aria-label={batch ? `Batch editor — ${selected.length} buttons selected` : 'Button editor'}
      data-tour={batch ? undefined : 'editor-button-panel'}
      className="flex flex-1 flex-col"
    >
      <header className="flex items-center gap-2 border-b border-edge-subtle px-4 py-3">
        <h2 className="flex-1 truncate text-sm font-semibold text-gray-200">
          {batch ? `Batch Edit — ${selected.length} buttons` : 'Button Editor'}
        </h2>
        <button
          type="button"
          aria-label={batch ? 'Close batch editor' : 'Close button editor'}
          onClick={edits.close}
          className="rounded p-1 text-gray-400 hover:bg-surface-hover hover:text-white"
        >
          <X size={16} />
        </button>
      </header>
      <div className="flex flex-col gap-4 p-4">
        {batch ? (
          <p className="text-xs text-gray-400">
            Changes apply to all {selected.length} selected buttons. Fields marked “Mixed” have different values across the selection.
          </p>
        ) : (
          <p className="truncate text-sm text-gray-300">{only.button?.name || 'Button'}</p>
        )}
        {hasGeometry && (
          <fieldset className="grid grid-cols-2 gap-3">
            <legend className="mb-2 text-xs font-semibold uppercase tracking-wide text-gray-400">Position &amp; Size</legend>
            {FIELDS.map(({ field, caption, min, max }) => {
              const lock = field === 'x' || field === 'width' ? locks[field] : null;
              return (
                <PercentField
                  key={field}
                  caption={caption}
                  label={batch ? `Batch ${caption}` : caption}
                  value={batch ? common(selected, field) : (valueOf(only, field) ?? null)}
                  min={min}
                  max={max}
                  disabled={locked(field)}
                  onValue={(v) => send(field, v)}
                  lock={
                    lock && (
                      <LockToggle locked={locked(field)} label={lock === 'xyLocked' ? 'position' : 'size'} onToggle={() => edits.updateButton(only.id, lock === 'xyLocked' ? { xyLocked: !locked(field) } : { whLocked: !locked(field) })} />
                    )
                  }
                />
              );
            })}
          </fieldset>
        )}
      </div>
      {!batch && (
        <footer className="mt-auto border-t border-edge-subtle p-4">
          <UiButton variant="danger" fullWidth onClick={edits.askRemoveSelection}>
            Remove from page
          </UiButton>
        </footer>
      )}
    </section>
  );
}

function LockToggle({ locked, label, onToggle }: { locked: boolean; label: string; onToggle: () => void }) {
  return (
    <button
      type="button"
      aria-pressed={locked}
      aria-label={locked ? `Unlock ${label}` : `Lock ${label}`}
      onClick={onToggle}
      className={`rounded p-0.5 ${locked ? 'text-amber-400' : 'text-gray-500 hover:text-gray-300'}`}
    >
      {locked ? <Lock size={12} /> : <LockOpen size={12} />}
    </button>
  );
}

interface PercentFieldProps {
  caption: string;
  label: string;
  /** Null shows the field empty as "Mixed". */
  value: number | null;
  min: number;
  max: number;
  disabled: boolean;
  lock: ReactNode;
  onValue: (value: number) => void;
}

/** A percentage typed in: each entry that reads as a number is sent, limited to the field's range. */
function PercentField({ caption, label, value, min, max, disabled, lock, onValue }: PercentFieldProps) {
  const shown = value === null ? '' : value.toFixed(1);
  // What is typed stays while the field has the focus; the stored value shows again after.
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <div className="flex flex-col gap-1 text-xs text-gray-400">
      <span className="flex items-center gap-1">
        {caption}
        {lock}
        {value === null && <span className="rounded bg-surface-sunken px-1 text-[10px] text-gray-300">Mixed</span>}
      </span>
      <input
        type="number"
        aria-label={label}
        min={min}
        max={max}
        step={0.1}
        disabled={disabled}
        placeholder={value === null ? 'Mixed' : undefined}
        value={draft ?? shown}
        onFocus={() => setDraft(shown)}
        onBlur={() => setDraft(null)}
        onChange={(e) => {
          setDraft(e.target.value);
          const typed = Number.parseFloat(e.target.value);
          if (Number.isFinite(typed)) onValue(Math.min(max, Math.max(min, typed)));
        }}
        className="rounded border border-edge bg-surface-sunken px-2 py-1 text-sm text-white disabled:opacity-50"
      />
    </div>
  );
}
