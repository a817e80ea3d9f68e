// Runs a Streamer.bot action: chosen from the list learnt on connecting, by
// group, or named by hand while the list is empty.
import { useId } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { groupedActions } from '../../../core/actions/obs';
import { IntegrationPanel } from '../IntegrationPanel';
import { Field, textOf } from './formParts';
import type { ActionFormProps } from './formProps';

export function StreamerBotForm({ config, onChange, context }: ActionFormProps) {
  const uid = useId();
  const groups = groupedActions(context.lists.sbActions);
  const actionId = textOf(config.actionId);
  const actionName = textOf(config.actionName);
  const known = groups.some((g) => g.actions.some((a) => a.id === actionId));

  const field =
    groups.length > 0 ? (
      <select
        id={`${uid}-sb-action`}
        value={known ? actionId : ''}
        onChange={(e) => {
          const chosen = groups.flatMap((g) => g.actions).find((a) => a.id === e.target.value);
          onChange({ actionId: chosen?.id ?? '', actionName: chosen?.name ?? '' });
        }}
        className={ACTION_INPUT_CLASS}
      >
        <option value="">— Select action —</option>
        {groups.map((g) => (
          <optgroup key={g.group} label={g.group}>
            {g.actions.map((a) => (
              <option key={a.id} value={a.id} disabled={a.enabled === false}>
                {a.name}
                {a.enabled === false ? ' (disabled)' : ''}
              </option>
            ))}
          </optgroup>
        ))}
      </select>
    ) : (
      <input
        id={`${uid}-sb-action`}
        type="text"
        value={actionName || actionId}
        placeholder="Action name or ID"
        onChange={(e) => onChange({ actionName: e.target.value, actionId: '' })}
        className={ACTION_INPUT_CLASS}
      />
    );

  return (
    <IntegrationPanel type="streamerbot_action" name="Streamer.bot" context={context} config={config} onChange={onChange} commandField="sbCommand" defaultCommand="run_action" commands={[]}>
      {() => (
        <Field label="Action" htmlFor={`${uid}-sb-action`}>
          {field}
          {actionId !== '' && actionName !== '' && <span className="text-[10px] text-gray-500">ID: {actionId}</span>}
        </Field>
      )}
    </IntegrationPanel>
  );
}
