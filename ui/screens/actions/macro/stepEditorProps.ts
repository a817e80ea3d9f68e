import type { MacroStep } from '../../../core/actions/macroSteps';

/** Every step editor takes the step and reports the complete new step. */
export interface StepEditorProps {
  step: MacroStep;
  onChange(step: MacroStep): void;
}
