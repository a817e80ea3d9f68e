// The parameters a label template can show: every field of each live source's
// latest update, flattened to "{source.path}", and for sources that have sent
// nothing yet the paths they are known to have.
import type { GameStateUpdate } from '../records/GameStateUpdate';
import { plainValueText, type LiveStateMap } from '../buttons/renderLabel';

export interface LiveParameter {
  /** "{source.path}", as it goes into a template. */
  template: string;
  /** The current value; undefined when the source has sent none. */
  value?: unknown;
}

export interface ParameterSource {
  key: string;
  name: string;
  /** False for a source known only from the catalogue. */
  connected: boolean;
  parameters: LiveParameter[];
}

/** Paths of the sources that have a known shape before they send anything. */
export const PARAMETER_CATALOGUE: Readonly<Record<string, readonly string[]>> = {
  spotify: ['state.title', 'state.artist', 'state.albumArt', 'state.isPlaying'],
  obs: [
    'state.activeScene',
    'state.currentProfile',
    'state.currentTransition',
    'state.isStreaming',
    'state.isRecording',
    'state.isReplayBufferActive',
    'state.isVirtualCamActive',
    'state.isStudioMode',
    'state.sceneCount',
    'state.inputCount',
  ],
  voicemeeter: [],
  elite: [
    'state.isFlightAssistOn',
    'state.isLandingGearDown',
    'state.isLightsOn',
    'state.isShieldsUp',
    'state.isSilentRunning',
    'state.isCargoScoopDeployed',
    'state.isHardpointsDeployed',
    'state.isNightVisionOn',
    'state.isAnalysisMode',
    'state.isLowFuel',
    'state.isOverheating',
    'state.isDocked',
    'state.isLanded',
    'state.isInFighter',
    'state.isInSRV',
    'state.isFSDCharging',
    'state.isFSDJumping',
    'state.isSupercruise',
    'state.isOnFoot',
    'state.isInDanger',
    'state.isBeingInterdicted',
    'state.isFuelScooping',
    'fuel.main',
    'fuel.reservoir',
    'cargo',
    'pips.sys',
    'pips.eng',
    'pips.wep',
    'fireGroup',
    'legalState',
    'bodyName',
  ],
  eve: [
    'state.characterName',
    'state.corporationName',
    'state.allianceName',
    'state.location.systemName',
    'state.location.systemId',
    'state.location.stationName',
    'state.location.stationId',
    'state.ship.typeName',
    'state.ship.typeId',
    'state.ship.shipName',
    'state.wallet.balance',
    'state.online.isOnline',
    'state.online.lastLogin',
    'state.online.lastLogout',
    'state.skillQueue.currentSkill',
    'state.skillQueue.finishDate',
    'state.skillQueue.queueLength',
    'state.skillQueue.skillId',
    'state.skills.totalSP',
    'state.skills.unallocatedSP',
    'state.fatigue.jumpFatigueExpiry',
    'state.fatigue.lastJumpDate',
    'state.mail.unreadCount',
  ],
  discordVoice: ['state.muted', 'state.deafened'],
};

const SOURCE_NAMES: Readonly<Record<string, string>> = {
  spotify: 'Spotify',
  obs: 'OBS',
  elite: 'Elite Dangerous',
  voicemeeter: 'VoiceMeeter',
  eve: 'EVE Online',
  discordVoice: 'Discord Voice',
};

// Bookkeeping of the sources, not state a label would show.
const SKIPPED_TOP_LEVEL = new Set(['source', 'contextTag', 'flags', 'flags2', 'guiFocus']);

export function sourceName(key: string): string {
  return Object.hasOwn(SOURCE_NAMES, key) ? SOURCE_NAMES[key] : key.charAt(0).toUpperCase() + key.slice(1);
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/**
 * Every field of an update as "{source.path}" with its value: nested records
 * are walked (lists are values), addresses ("http...") left out.
 */
export function flattenUpdate(source: string, update: GameStateUpdate): LiveParameter[] {
  const out: LiveParameter[] = [];
  // Walked with a stack of its own: a deep update cannot overflow the call stack.
  const pending: { path: string; value: unknown }[] = Object.entries(update)
    .filter(([key]) => !SKIPPED_TOP_LEVEL.has(key))
    .map(([key, value]) => ({ path: key, value }))
    .reverse();
  while (pending.length > 0) {
    const { path, value } = pending.pop()!;
    if (isRecord(value)) {
      const inner = Object.entries(value).map(([key, v]) => ({ path: `${path}.${key}`, value: v }));
      pending.push(...inner.reverse());
      continue;
    }
    if (typeof value === 'string' && value.startsWith('http')) continue;
    out.push({ template: `{${source}.${path}}`, value });
  }
  return out;
}

/** Live sources first, then the catalogue's others, each part by key; sources without parameters left out. */
export function parameterSources(state: LiveStateMap): ParameterSource[] {
  const byKey = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
  const live = Object.keys(state)
    .sort(byKey)
    .map((key): ParameterSource => ({ key, name: sourceName(key), connected: true, parameters: flattenUpdate(key, state[key]) }));
  const known = Object.keys(PARAMETER_CATALOGUE)
    .filter((key) => !Object.hasOwn(state, key))
    .sort(byKey)
    .map(
      (key): ParameterSource => ({
        key,
        name: sourceName(key),
        connected: false,
        parameters: PARAMETER_CATALOGUE[key].map((path) => ({ template: `{${key}.${path}}` })),
      }),
    );
  return [...live, ...known].filter((s) => s.parameters.length > 0);
}

const MAX_VALUE_CHARS = 15;

/** A value as its row shows it: "—" when missing, "ON"/"OFF", numbers as labels write them, long texts cut. */
export function parameterValueText(value: unknown): string {
  if (value === undefined || value === null) return '—';
  const shown = typeof value === 'string' ? value : plainValueText(value);
  return shown.length > MAX_VALUE_CHARS ? `${shown.slice(0, MAX_VALUE_CHARS)}…` : shown;
}

/** The sources with only the parameters whose template or shown value holds the search (case ignored). */
export function searchParameters(sources: readonly ParameterSource[], search: string): ParameterSource[] {
  const needle = search.toLowerCase();
  if (needle === '') return [...sources];
  return sources
    .map((s) => ({
      ...s,
      parameters: s.parameters.filter(
        (p) => p.template.toLowerCase().includes(needle) || (p.value !== undefined && parameterValueText(p.value).toLowerCase().includes(needle)),
      ),
    }))
    .filter((s) => s.parameters.length > 0);
}

/** A template inserted into the label template: appended, or the whole template when it is empty. */
export function insertTemplate(current: string, template: string): string {
  return current ? current + template : template;
}
