// Changing every delay at once: one fixed value, one random range, or none.
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import type { DelayUnit } from '../../../core/actions/macroEdits';
import { counted } from '../../../core/actions/macroSummary';
import { DelayUnitSelect } from './delayFields';

export type BulkForm = 'none' | 'fixed' | 'random';

/** What the two forms hold, as typed; kept while the editor lives. */
export interface BulkValues {
  fixed: { value: string; unit: DelayUnit };
  random: { min: string; max: string; unit: DelayUnit };
}

export const INITIAL_BULK_VALUES: BulkValues = { fixed: { value: '100', unit: 'ms' }, random: { min: '100', max: '1000', unit: 'ms' } };

export interface DelayToolsProps {
  delays: number;
  form: BulkForm;
  values: BulkValues;
  onForm(form: BulkForm): void;
  onValues(values: BulkValues): void;
  onApplyFixed(): void;
  onApplyRandom(): void;
  onRemoveAll(): void;
}

const TOOL = 'rounded border px-2 py-0.5 text-[11px]';
const toolLook = (on: boolean) => `${TOOL} ${on ? 'border-accent text-accent' : 'border-[#52525B] text-gray-200 hover:border-accent'}`;

function Amount({ label, value, onText }: { label: string; value: string; onText(text: string): void }) {
  return (
    <label className="flex min-w-16 flex-1 flex-col gap-1 text-[11px] text-gray-400">
      {label}
      <input type="number" min={0} value={value} onChange={(e) => onText(e.target.value)} className={ACTION_INPUT_CLASS} />
    </label>
  );
}

function ApplyButton({ label, onClick }: { label: string; onClick(): void }) {
  return (
    <button type="button" aria-label={label} onClick={onClick} className="self-end rounded bg-accent px-2 py-1.5 text-xs font-medium text-black hover:bg-accent-hover">
      Apply
    </button>
  );
}

export function DelayTools({ delays, form, values, onForm, onValues, onApplyFixed, onApplyRandom, onRemoveAll }: DelayToolsProps) {
  const { fixed, random } = values;
  const toggle = (which: Exclude<BulkForm, 'none'>) => onForm(form === which ? 'none' : which);
  return (
    <section aria-label="Delay tools" className="flex flex-col gap-2 rounded border border-[#3F3F46] p-2">
      <div className="flex flex-wrap items-center gap-1.5">
        <span className="text-[11px] text-gray-400">{counted(delays, 'delay')}:</span>
        <button type="button" aria-label="Set all delays to a fixed value" aria-expanded={form === 'fixed'} onClick={() => toggle('fixed')} className={toolLook(form === 'fixed')}>
          Set All
        </button>
        <button
          type="button"
          aria-label="Set all delays to a random range"
          aria-expanded={form === 'random'}
          onClick={() => toggle('random')}
          className={toolLook(form === 'random')}
        >
          Random Range
        </button>
        <button type="button" aria-label="Remove all delay steps" onClick={onRemoveAll} className={`${TOOL} border-[#52525B] text-red-300 hover:border-red-400`}>
          Remove All
        </button>
      </div>
      {form === 'fixed' && (
        <div className="flex flex-wrap gap-2">
          <Amount label="Value" value={fixed.value} onText={(value) => onValues({ ...values, fixed: { ...fixed, value } })} />
          <DelayUnitSelect value={fixed.unit} onUnit={(unit) => onValues({ ...values, fixed: { ...fixed, unit: unit as DelayUnit } })} />
          <ApplyButton label="Apply fixed delay to all delay steps" onClick={onApplyFixed} />
        </div>
      )}
      {form === 'random' && (
        <div className="flex flex-wrap gap-2">
          <Amount label="Min" value={random.min} onText={(min) => onValues({ ...values, random: { ...random, min } })} />
          <Amount label="Max" value={random.max} onText={(max) => onValues({ ...values, random: { ...random, max } })} />
          <DelayUnitSelect value={random.unit} onUnit={(unit) => onValues({ ...values, random: { ...random, unit: unit as DelayUnit } })} />
          <ApplyButton label="Apply random range to all delay steps" onClick={onApplyRandom} />
        </div>
      )}
    </section>
  );
}
