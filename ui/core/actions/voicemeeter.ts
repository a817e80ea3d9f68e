// The VoiceMeeter action's rules: its commands, how choosing one or changing a
// field is reported, the strip and bus names of each edition, and the gain
// preview sent while the slider moves.
import type { VoiceMeeterInfo } from '../../../protocol';
import type { ActionConfig } from './catalog';

export interface VoiceMeeterCommand {
  value: string;
  label: string;
  group: 'Strips' | 'Buses' | 'Advanced';
  defaults: ActionConfig;
}

export const VM_COMMANDS: readonly VoiceMeeterCommand[] = [
  { value: 'toggle_mute', label: 'Toggle Strip Mute', group: 'Strips', defaults: { type: 'strip', stripIndex: 0 } },
  { value: 'set_mute', label: 'Set Strip Mute', group: 'Strips', defaults: { type: 'strip', stripIndex: 0, muted: true } },
  { value: 'set_gain', label: 'Set Strip Gain', group: 'Strips', defaults: { stripIndex: 0, gain: 0 } },
  { value: 'toggle_solo', label: 'Toggle Strip Solo', group: 'Strips', defaults: { stripIndex: 0 } },
  { value: 'toggle_strip_routing', label: 'Toggle Strip Routing', group: 'Strips', defaults: { stripIndex: 0, bus: 'A1' } },
  { value: 'set_bus_gain', label: 'Set Bus Gain', group: 'Buses', defaults: { busIndex: 0, gain: 0 } },
  { value: 'toggle_bus_mute', label: 'Toggle Bus Mute', group: 'Buses', defaults: { busIndex: 0 } },
  { value: 'set_eq', label: 'Toggle Bus EQ', group: 'Buses', defaults: { busIndex: 0 } },
  { value: 'set_param', label: 'Set Parameter (Raw)', group: 'Advanced', defaults: { param: '', value: '' } },
];

export const VM_DEFAULT_COMMAND = 'toggle_mute';

export const VM_ROUTING_BUSES = ['A1', 'A2', 'A3', 'A4', 'A5', 'B1', 'B2', 'B3'] as const;

export const VM_GAIN = { min: -60, max: 12, step: 0.5 } as const;

/** What the form knows of the running VoiceMeeter; until told: no edition, 8 strips and 8 buses. */
export interface VoiceMeeterLayout {
  edition: string | null;
  stripCount: number;
  busCount: number;
}

export const UNKNOWN_LAYOUT: VoiceMeeterLayout = Object.freeze({ edition: null, stripCount: 8, busCount: 8 });

/** An answer of "voicemeeter:info" as a layout; null for one without strips, which is ignored. */
export function layoutOf(info: VoiceMeeterInfo | null | undefined): VoiceMeeterLayout | null {
  const strips = info?.stripCount;
  if (typeof strips !== 'number' || !Number.isInteger(strips) || strips <= 0) return null;
  const buses = info?.busCount;
  return {
    edition: typeof info?.type === 'string' ? info.type : null,
    stripCount: strips,
    busCount: typeof buses === 'number' && Number.isInteger(buses) && buses > 0 ? buses : UNKNOWN_LAYOUT.busCount,
  };
}

/** The physical ("A") buses of an edition. */
export function hardwareBusCount(edition: string | null): number {
  switch (edition) {
    case 'voicemeeter':
      return 1;
    case 'voicemeeterPotato':
      return 5;
    default:
      return 3;
  }
}

/** "A1" ... for physical buses, then "B1" ... for virtual ones. */
export function busName(index: number, edition: string | null): string {
  const hardware = hardwareBusCount(edition);
  return index < hardware ? `A${index + 1}` : `B${index - hardware + 1}`;
}

export function busOptions(layout: VoiceMeeterLayout): { value: number; label: string }[] {
  return Array.from({ length: layout.busCount }, (_, i) => ({ value: i, label: `${busName(i, layout.edition)} (Bus ${i})` }));
}

export function stripOptions(layout: VoiceMeeterLayout): { value: number; label: string }[] {
  return Array.from({ length: layout.stripCount }, (_, i) => ({ value: i, label: `Strip ${i}` }));
}

function index(config: ActionConfig, field: 'stripIndex' | 'busIndex'): number | undefined {
  const value = config[field];
  return typeof value === 'number' && Number.isInteger(value) && value >= 0 ? value : undefined;
}

export function vmCommandOf(config: ActionConfig): string {
  const value = config.vmCommand;
  return typeof value === 'string' && value !== '' ? value : VM_DEFAULT_COMMAND;
}

/** Choosing a command: its defaults, keeping the strip and bus the configuration holds. */
export function vmCommandChange(config: ActionConfig, command: string): ActionConfig {
  const defaults = VM_COMMANDS.find((c) => c.value === command)?.defaults ?? {};
  const report: ActionConfig = { vmCommand: command, ...structuredClone(defaults) };
  for (const field of ['stripIndex', 'busIndex'] as const) {
    const current = index(config, field);
    if (field in report && current !== undefined) report[field] = current;
  }
  if (command === 'set_gain') report.target = { kind: 'voicemeeter', ref: (report.stripIndex as number | undefined) ?? 0 };
  if (command === 'set_bus_gain') report.target = { kind: 'voicemeeter_bus', ref: (report.busIndex as number | undefined) ?? 0 };
  return report;
}

/** A field's change, with the gain commands' target following their strip or bus. */
export function vmFieldChange(config: ActionConfig, field: string, value: unknown): ActionConfig {
  const report: ActionConfig = { [field]: value };
  const command = vmCommandOf(config);
  if (command === 'set_gain' && (field === 'stripIndex' || field === 'gain')) {
    report.target = { kind: 'voicemeeter', ref: field === 'stripIndex' ? value : (index(config, 'stripIndex') ?? 0) };
  }
  if (command === 'set_bus_gain' && (field === 'busIndex' || field === 'gain')) {
    report.target = { kind: 'voicemeeter_bus', ref: field === 'busIndex' ? value : (index(config, 'busIndex') ?? 0) };
  }
  return report;
}

/** Strip or bus for the mute commands: the other index starts at what is stored, else 0. */
export function vmTypeChange(config: ActionConfig, type: 'strip' | 'bus'): ActionConfig {
  return type === 'bus' ? { type, busIndex: index(config, 'busIndex') ?? 0 } : { type, stripIndex: index(config, 'stripIndex') ?? 0 };
}

export function gainOf(config: ActionConfig): number {
  const gain = config.gain;
  return typeof gain === 'number' && Number.isFinite(gain) ? gain : 0;
}

/** "+3.5 dB", "0 dB", "-12 dB". */
export function gainLabel(gain: number): string {
  return `${gain > 0 ? '+' : ''}${gain} dB`;
}

/** What the gain slider previews, or null where it sends none (not connected, not a gain command). */
export function gainPreview(config: ActionConfig, gain: number, connected: boolean): ActionConfig | null {
  if (!connected) return null;
  const command = vmCommandOf(config);
  if (command === 'set_gain') return { vmCommand: command, stripIndex: index(config, 'stripIndex') ?? 0, gain };
  if (command === 'set_bus_gain') return { vmCommand: command, busIndex: index(config, 'busIndex') ?? 0, gain };
  return null;
}
