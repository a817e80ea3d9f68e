// The layout every integration form shares: the connection status, a hint that
// leads to the settings while not connected, the command select and the fields
// of the selected command.
import type { ReactNode } from 'react';
import { useNavigate } from 'react-router-dom';
import { ACTION_INPUT_CLASS } from '../../core/actions/inputClass';
import type { ActionConfig } from '../../core/actions/catalog';
import type { ActionFormContext } from './forms/formProps';
import {
  commandChange,
  groupCommands,
  panelStatus,
  selectedCommand,
  settingsPath,
  type IntegrationCommand,
  type IntegrationFormType,
  type StatusItem,
} from './integrationPanel';

export interface IntegrationPanelProps {
  type: IntegrationFormType;
  /** The integration's name before " Action" in the select's caption ("OBS"). */
  name: string;
  context: ActionFormContext;
  config: ActionConfig;
  /** Reports changed fields; the dispatcher merges them over the configuration. */
  onChange(changes: ActionConfig): void;
  commandField: string;
  defaultCommand: string;
  commands: readonly IntegrationCommand[];
  /** Reports a chosen command in place of the general rule (the command with its defaults). */
  onCommand?(command: string): void;
  /** The fields of the selected command; none shows the command's note. */
  children?: (command: string) => ReactNode;
}

const DOT: Record<'on' | 'red' | 'accent', string> = { on: 'bg-[#22C55E]', red: 'bg-[#EF4444]', accent: 'bg-accent' };
const TEXT: Record<'on' | 'red' | 'accent', string> = { on: 'text-[#4ADE80]', red: 'text-[#F87171]', accent: 'text-accent' };

function Status({ item }: { item: StatusItem }) {
  const tone = item.connected ? 'on' : item.offTone;
  return (
    <span className="flex items-center gap-1.5">
      <span className={`h-1.5 w-1.5 rounded-full ${DOT[tone]}`} aria-hidden="true" />
      <span className={`text-[10px] ${TEXT[tone]}`}>{item.text}</span>
    </span>
  );
}

export function IntegrationPanel(props: IntegrationPanelProps) {
  const { type, name, context, config, onChange, commandField, defaultCommand, commands, children, onCommand } = props;
  const navigate = useNavigate();
  const status = panelStatus(type, context);
  const command = selectedCommand(config, commandField, defaultCommand);
  const current = commands.find((c) => c.value === command);
  const fields = children?.(command);
  const selectId = `${type}-command`;

  return (
    <div className="flex flex-col gap-2">
      <div className="flex items-center gap-3" role="status">
        {status.items.map((item) => (
          <Status key={item.text} item={item} />
        ))}
        {status.detail && <span className="ml-auto text-[10px] text-gray-400">{status.detail}</span>}
      </div>
      {status.hints.map((hint) => (
        <div key={hint.text} className="flex items-center gap-2 rounded border border-accent/40 bg-accent/10 px-2 py-1.5">
          <span className="flex-1 text-[11px] text-gray-300">{hint.text}</span>
          <button
            type="button"
            aria-label={hint.ariaLabel}
            onClick={() => navigate(settingsPath(hint.key))}
            className="shrink-0 text-[11px] font-medium text-accent hover:underline"
          >
            Open Settings →
          </button>
        </div>
      ))}
      {/* A form without commands (Streamer.bot's) has no select. */}
      {commands.length > 0 && (
        <>
          <label htmlFor={selectId} className="text-[11px] text-gray-400">
            {name} Action
          </label>
          <select
            id={selectId}
            value={command}
            onChange={(e) => {
              const value = e.target.value;
              if (onCommand) onCommand(value);
              else onChange(commandChange(commandField, commands.find((c) => c.value === value), value));
            }}
            className={ACTION_INPUT_CLASS}
          >
            {!current && <option value={command}>{command}</option>}
            {groupCommands(commands).map((group) =>
              group.label === null ? (
                group.commands.map((c) => (
                  <option key={c.value} value={c.value}>
                    {c.label}
                  </option>
                ))
              ) : (
                <optgroup key={group.label} label={group.label}>
                  {group.commands.map((c) => (
                    <option key={c.value} value={c.value}>
                      {c.label}
                    </option>
                  ))}
                </optgroup>
              ),
            )}
          </select>
        </>
      )}
      {fields ?? (current?.note ? <p className="text-[11px] italic text-gray-500">{current.note}</p> : null)}
    </div>
  );
}
