// The configuration form of an action type: draws the type's form with what
// the dispatcher's table gives it, and hands the caller the complete new
// configuration after every change.
import type { ReactNode } from 'react';
import { isActionType, type ActionConfig, ACTION_TYPE_LABELS } from '../../core/actions/catalog';
import { FailureBoundary } from '../../kit/FailureBoundary';
import { applyFormChange, configOf } from './configChange';
import { DISPATCH, formContext } from './dispatchTable';
import { ACTION_FORMS } from './forms/registry';
import { useFormSources } from './useFormSources';

export interface ActionConfigFormProps {
  actionType: string | null | undefined;
  actionConfig: ActionConfig | null | undefined;
  onChange(newConfig: ActionConfig): void;
  extraButton?: ReactNode;
  githubAuthenticated?: boolean;
}

export function ActionConfigForm({ actionType, actionConfig, onChange, extraButton, githubAuthenticated = false }: ActionConfigFormProps) {
  const sources = useFormSources(githubAuthenticated);
  if (!isActionType(actionType)) return null;
  const config = configOf(actionConfig);
  const Form = ACTION_FORMS[actionType];
  if (!Form) {
    return (
      <div className="flex items-center gap-2">
        <p className="flex-1 rounded border border-[#3F3F46] px-3 py-2 text-xs italic text-gray-400">
          The settings of “{ACTION_TYPE_LABELS[actionType]}” are not available in this version yet.
        </p>
        {extraButton}
      </div>
    );
  }
  const context = formContext(actionType, sources);
  const mode = DISPATCH[actionType].mode;
  return (
    <FailureBoundary what={`The settings of “${ACTION_TYPE_LABELS[actionType]}”`} resetKey={actionConfig}>
      <Form
        actionType={actionType}
        config={config}
        extraButton={extraButton}
        context={context}
        onChange={(reported) => onChange(applyFormChange(mode, config, reported))}
      />
    </FailureBoundary>
  );
}
