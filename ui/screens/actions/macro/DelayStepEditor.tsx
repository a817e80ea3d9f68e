// A delay step: a fixed wait, or a random one between a minimum and a maximum.
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import type { MacroStep } from '../../../core/actions/macroSteps';
import { DelayUnitSelect, NumberEntry } from './delayFields';
import type { StepEditorProps } from './stepEditorProps';

const SHOWN_DURATION = 500;
const SHOWN_MAX = 1000;

function numberOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

export function DelayStepEditor({ step, onChange }: StepEditorProps) {
  const ranged = step.durationMax !== undefined;
  const duration = numberOr(step.duration, SHOWN_DURATION);
  const max = numberOr(step.durationMax, SHOWN_MAX);
  const unit = typeof step.unit === 'string' && step.unit !== '' ? step.unit : 'ms';

  const setRanged = (on: boolean) => {
    if (on) onChange({ ...step, durationMax: Math.max(duration, SHOWN_MAX) });
    else {
      const { durationMax: _dropped, ...rest } = step;
      onChange(rest as MacroStep);
    }
  };

  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap gap-2">
        <label className="flex min-w-20 flex-1 flex-col gap-1 text-[11px] text-gray-400">
          {ranged ? 'Min' : 'Duration'}
          <NumberEntry
            aria-label={ranged ? 'Minimum delay duration' : 'Delay duration'}
            value={duration}
            // The maximum stays as it is: what plays a delay copes with one below the minimum.
            onValue={(value) => onChange({ ...step, duration: value })}
            className={ACTION_INPUT_CLASS}
          />
        </label>
        {ranged && (
          <label className="flex min-w-20 flex-1 flex-col gap-1 text-[11px] text-gray-400">
            Max
            <NumberEntry
              aria-label="Maximum delay duration"
              value={max}
              // Never below the duration.
              onValue={(value) => onChange({ ...step, durationMax: Math.max(value, duration) })}
              className={ACTION_INPUT_CLASS}
            />
          </label>
        )}
        <DelayUnitSelect value={unit} onUnit={(u) => onChange({ ...step, unit: u })} />
      </div>
      <label className="flex items-center gap-2 text-xs text-gray-300">
        <input type="checkbox" aria-label="Enable random range for this delay" checked={ranged} onChange={(e) => setRanged(e.target.checked)} />
        Random range
      </label>
    </div>
  );
}
