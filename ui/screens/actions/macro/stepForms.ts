// An action step is edited with its action's form: the step's fields without
// `type` are the configuration, and what the form reports is laid over the
// step. The audio level and window preset forms report their whole result,
// which replaces every field but `type`. VoiceMeeter's strip-or-bus choice is
// `type` in the form and `vmType` in the step.
import type { ActionConfig } from '../../../core/actions/catalog';
import type { ActionStepType, MacroStep } from '../../../core/actions/macroSteps';
import { applyFormChange } from '../configChange';

const WHOLE_RESULT: ReadonlySet<ActionStepType> = new Set(['set_audio_level', 'window_layout']);

/** The configuration the step's form is given. */
export function stepConfig(type: ActionStepType, step: MacroStep): ActionConfig {
  const { type: _type, ...fields } = step;
  if (type !== 'voicemeeter_action') return fields;
  const { vmType, ...rest } = fields;
  return vmType === undefined ? rest : { ...rest, type: vmType };
}

/** The step after its form reported `reported`. */
export function stepAfterForm(type: ActionStepType, step: MacroStep, reported: ActionConfig): MacroStep {
  const config = stepConfig(type, step);
  const next = applyFormChange(WHOLE_RESULT.has(type) ? { kind: 'whole' } : { kind: 'merge' }, config, reported);
  if (type === 'voicemeeter_action') {
    const { type: vmType, ...rest } = next;
    return { type, ...rest, ...(vmType === undefined ? {} : { vmType }) };
  }
  const { type: _ignored, ...fields } = next;
  return { type, ...fields };
}
