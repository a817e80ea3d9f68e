// The right-hand panel for several selected placements: the values they have
// in common, and every change applied to all of them.
import { X } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { ACTION_INPUT_CLASS } from '../../core/actions/inputClass';
import type { ButtonFields } from '../../../protocol';
import type { ButtonBackground } from '../../core/records/Button';
import type { Placement, Position, Size } from '../../core/records/Page';
import {
  batchValues,
  commonGeometry,
  geometryEntry,
  GEOMETRY_RANGES,
  openEdits,
  selectionKey,
  type GeometryField,
  type PendingEdits,
} from './batchValues';
import { DraftNumberInput } from './DraftNumberInput';

export interface BatchOperations {
  /** Applies the changes to every selected button. */
  batchUpdate(changes: ButtonFields): void;
  batchGeometry(partial: { position?: Partial<Position>; size?: Partial<Size> }): void;
  close(): void;
}

/** What the look editor gets in batch mode. */
export interface BatchLookEditorProps {
  data: Record<string, unknown>;
  mixed: ReadonlySet<string>;
  /** One field and its value, or several fields at once. */
  update(fieldOrFields: string | Record<string, unknown>, value?: unknown): void;
  updateBackground(background: ButtonBackground | null): void;
}

export interface BatchEditorProps {
  placements: readonly Placement[];
  ops: BatchOperations;
  renderLookEditor?: (props: BatchLookEditorProps) => ReactNode;
}

const GEOMETRY: { field: GeometryField; caption: string }[] = [
  { field: 'x', caption: 'X %' },
  { field: 'y', caption: 'Y %' },
  { field: 'width', caption: 'W %' },
  { field: 'height', caption: 'H %' },
];

export function BatchEditor({ placements, ops, renderLookEditor }: BatchEditorProps) {
  const key = selectionKey(placements);
  const [pending, setPending] = useState<{ key: string; edits: PendingEdits }>({ key, edits: {} });
  const buttons = placements.map((p) => p.button).filter(Boolean);
  // Edits belong to one selection; an edit every button now holds is done.
  const edits = pending.key === key ? openEdits(buttons, pending.edits) : {};
  if (pending.key !== key || Object.keys(edits).length !== Object.keys(pending.edits).length) setPending({ key, edits });

  const { values, mixed } = batchValues(buttons, edits);
  const n = placements.length;

  const update = (fieldOrFields: string | Record<string, unknown>, value?: unknown) => {
    const changes: Record<string, unknown> = typeof fieldOrFields === 'string' ? { [fieldOrFields]: value } : fieldOrFields;
    setPending((p) => ({ key, edits: { ...(p.key === key ? p.edits : {}), ...changes } }));
    ops.batchUpdate(changes as ButtonFields);
  };
  const updateBackground = (background: ButtonBackground | null) => ops.batchUpdate({ background });

  const enter = (field: GeometryField, text: string) => {
    const value = geometryEntry(field, text);
    if (value === null) return;
    ops.batchGeometry(field === 'x' || field === 'y' ? { position: { [field]: value } } : { size: { [field]: value } });
  };

  return (
    <section aria-label={`Batch editor — ${n} buttons selected`} className="flex min-h-0 flex-1 flex-col">
      <header className="flex items-center justify-between border-b border-edge-subtle px-4 py-3">
        <h2 className="text-sm font-semibold text-gray-200">
          Batch Edit <span className="font-normal text-gray-400">— {n} buttons</span>
        </h2>
        <button type="button" aria-label="Close batch editor" onClick={ops.close} className="text-gray-400 hover:text-white">
          <X size={16} aria-hidden="true" />
        </button>
      </header>
      <div className="flex flex-1 flex-col gap-4 overflow-y-auto px-4 py-3">
        <p className="text-[11px] text-gray-400">
          Changes apply to all {n} selected buttons. Fields marked “Mixed” have different values across the selection.
        </p>
        <section className="flex flex-col gap-2">
          <h3 className="text-xs font-semibold uppercase tracking-wider text-gray-400">Position &amp; Size</h3>
          <div className="grid grid-cols-2 gap-2">
            {GEOMETRY.map(({ field, caption }) => {
              const common = commonGeometry(placements, field);
              const { min, max } = GEOMETRY_RANGES[field];
              return (
                <label key={field} className="flex flex-col gap-1 text-[11px] text-gray-400">
                  <span className="flex items-center gap-1">
                    {caption}
                    {common === null && <span className="rounded bg-[#3F3F46] px-1 text-[9px] uppercase text-gray-300">Mixed</span>}
                  </span>
                  <DraftNumberInput
                    aria-label={`Batch ${caption}`}
                    min={min}
                    max={max}
                    step={0.1}
                    placeholder={common === null ? 'Mixed' : undefined}
                    value={common ?? ''}
                    onText={(t) => enter(field, t)}
                    className={ACTION_INPUT_CLASS}
                  />
                </label>
              );
            })}
          </div>
        </section>
        {renderLookEditor ? (
          renderLookEditor({ data: values, mixed, update, updateBackground })
        ) : (
          <p className="text-xs italic text-gray-400">Editing the buttons' look together is not available in this version yet.</p>
        )}
      </div>
    </section>
  );
}
