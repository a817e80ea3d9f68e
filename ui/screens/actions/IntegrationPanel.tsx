// The layout every integration form shares: the connection status, a hint that
// leads to the settings while not connected, the command select and the fields
// of the selected command.
import { useId, type ReactNode } from 'react';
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
  type PanelStatus,
  type SettingsHint,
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
  /** The select's accessible name, where it is not the caption. */
  selectAriaLabel?: string;
  /** The form draws the settings hints itself, below the select (Discord, Govee). */
  ownHints?: boolean;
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

/** A hint box that leads to the integration's settings. */
export function SettingsHintBox({ hint }: { hint: SettingsHint }) {
  const navigate = useNavigate();
  return (
    <div className="flex items-center gap-2 rounded border border-accent/40 bg-accent/10 px-2 py-1.5">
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
  );
}

/** The status line of an integration form, and its hints unless the form places them. */
export function PanelStatusView({ status, hints = true }: { status: PanelStatus; hints?: boolean }) {
  return (
    <>
      <div className="flex items-center gap-3" role="status">
        {status.items.map((item) => (
          <Status key={item.text} item={item} />
        ))}
        {status.detail && <span className="ml-auto text-[10px] text-gray-400">{status.detail}</span>}
      </div>
      {hints && status.hints.map((hint) => <SettingsHintBox key={hint.text} hint={hint} />)}
    </>
  );
}

export interface CommandSelectProps {
  id: string;
  /** The caption above the select ("OBS Action"). */
  caption: string;
  ariaLabel?: string;
  value: string;
  commands: readonly IntegrationCommand[];
  onSelect(value: string): void;
}

/** A caption over a select of commands, grouped; a stored value it does not list stays shown. */
export function CommandSelect({ id, caption, ariaLabel, value, commands, onSelect }: CommandSelectProps) {
  const known = commands.some((c) => c.value === value);
  return (
    <>
      <label htmlFor={id} className="text-[11px] text-gray-400">
        {caption}
      </label>
      <select id={id} aria-label={ariaLabel} value={value} onChange={(e) => onSelect(e.target.value)} className={ACTION_INPUT_CLASS}>
        {!known && <option value={value}>{value}</option>}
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
  );
}

/** The italic note of a command without fields. */
export function CommandNote({ text }: { text: string }) {
  return <p className="text-[11px] italic text-gray-500">{text}</p>;
}

export function IntegrationPanel(props: IntegrationPanelProps) {
  const { type, name, context, config, onChange, commandField, defaultCommand, commands, children, onCommand, selectAriaLabel, ownHints = false } = props;
  const status = panelStatus(type, context);
  const command = selectedCommand(config, commandField, defaultCommand);
  const current = commands.find((c) => c.value === command);
  const fields = children?.(command);
  // State A and B of a toggle button may show the same form at once.
  const selectId = `${type}-command-${useId()}`;

  return (
    <div className="flex flex-col gap-2">
      <PanelStatusView status={status} hints={!ownHints} />
      {/* A form without commands (Streamer.bot's) has no select. */}
      {commands.length > 0 && (
        <CommandSelect
          id={selectId}
          caption={`${name} Action`}
          ariaLabel={selectAriaLabel}
          value={command}
          commands={commands}
          onSelect={(value) =>
            onCommand ? onCommand(value) : onChange(commandChange(commandField, commands.find((c) => c.value === value), value))
          }
        />
      )}
      {fields ?? (current?.note ? <CommandNote text={current.note} /> : null)}
    </div>
  );
}
