// Live labels: a button's label template filled from the latest state of each
// live source (games, integrations). A placeholder is "{source.path}" or
// "{source.path|format}"; one that finds no value stays as written, so a
// misspelt template shows itself.
import type { Button } from '../records/Button';
import { buttonLabel } from '../records/Button';
import { textField } from '../records/readField';
import type { GameStateUpdate } from '../records/GameStateUpdate';

export type LiveStateMap = Readonly<Record<string, GameStateUpdate>>;

const PLACEHOLDER = /\{([^}]+)\}/g;
// Far more pips than any game shows; a runaway value cannot blow up the label.
const MAX_PIPS = 50;

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object';
}

/** The value at "source.key.key" in the live state, or undefined when any step is missing. */
export function resolveStatePath(path: string, state: LiveStateMap): unknown {
  const [source, ...keys] = path.split('.');
  let value: unknown = Object.hasOwn(state, source) ? state[source] : undefined;
  for (const key of keys) {
    if (!isRecord(value) || !Object.hasOwn(value, key)) return undefined;
    value = value[key];
  }
  return value ?? undefined;
}

function pips(value: unknown): string {
  const n = typeof value === 'number' && Number.isFinite(value) ? Math.round(value) : 0;
  const full = Math.min(MAX_PIPS, Math.max(0, Math.floor(n / 2)));
  const half = n % 2 !== 0;
  const empty = 4 - full - (half ? 1 : 0);
  return '●'.repeat(full) + (half ? '◑' : '') + '◇'.repeat(Math.max(0, empty));
}

/** A value without a format: ON/OFF, whole numbers as they are, others with one decimal. */
export function plainValueText(value: unknown): string {
  if (typeof value === 'boolean') return value ? 'ON' : 'OFF';
  if (typeof value === 'number') return Number.isInteger(value) ? String(value) : value.toFixed(1);
  if (isRecord(value)) return JSON.stringify(value);
  return String(value);
}

const FORMATS: Readonly<Record<string, (value: unknown) => string>> = { pips };

/** The text of one placeholder's inner part ("path" or "path|format"), or null when it has no value. */
function fill(inner: string, state: LiveStateMap): string | null {
  const [path, format] = inner.split('|');
  const value = resolveStatePath(path, state);
  if (value === undefined) return null;
  const formatter = format !== undefined && Object.hasOwn(FORMATS, format) ? FORMATS[format] : plainValueText;
  return formatter(value);
}

/** The button's label with its template filled from the live state. */
export function renderLabel(button: Pick<Button, 'labelTemplate' | 'label' | 'name'>, state: LiveStateMap): string {
  const template = textField(button.labelTemplate);
  if (!template) return buttonLabel(button);
  return template.replace(PLACEHOLDER, (whole, inner: string) => fill(inner, state) ?? whole);
}

const DECIMAL = /^\s*[-+]?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?\s*$/i;

/** A slider's value: the first placeholder of its template, as a finite number, else null. */
export function sliderValue(button: Pick<Button, 'labelTemplate'>, state: LiveStateMap): number | null {
  const match = /\{([^}|]+)/.exec(textField(button.labelTemplate) ?? '');
  if (!match) return null;
  const value = resolveStatePath(match[1].trim(), state);
  const n = typeof value === 'number' ? value : typeof value === 'string' && DECIMAL.test(value) ? Number(value) : NaN;
  return Number.isFinite(n) ? n : null;
}
