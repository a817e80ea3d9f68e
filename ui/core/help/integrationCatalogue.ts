// Every capability of every integration, in the order the guides list them:
// integrations by first appearance, capabilities as they come. Built-in
// reference text; nothing here drives a request. Each integration's label is
// the one the rest of the UI shows, and an integration whose action types the
// picker still holds back is "coming soon" throughout.
import { ActionCatalog, ACTION_TYPE_LABELS } from '../actions/catalog';
import { actionIntegrationKeys, integrationLabelOf } from '../integrations/registry';
import { sourceName } from '../look/liveParameters';
import { runEntries, type CapabilityEntry, type RunSpec } from './capability';
import { bluesky, discordMessaging, discordVoice, govee, hue, reddit, spotify, system, voicemeeter, webhook } from './catalogue/everyday';
import { git, github, jetbrains, lore, vscode } from './catalogue/developer';
import { elite, eve } from './catalogue/games';
import { obs, streamerbot, trovo, twitch, kick, youtube } from './catalogue/streaming';

const RUNS: readonly RunSpec[] = [
  obs,
  streamerbot,
  twitch,
  kick,
  trovo,
  spotify,
  discordMessaging,
  govee,
  hue,
  voicemeeter,
  elite,
  eve,
  git,
  lore,
  github,
  webhook,
  youtube,
  bluesky,
  reddit,
  jetbrains,
  vscode,
  system,
  discordVoice,
];

// Integrations without a connection of their own are named where the UI already names them.
const LABELS_OUTSIDE_CONNECTIONS: Readonly<Record<string, string>> = {
  elite: sourceName('elite'),
  webhook: ACTION_TYPE_LABELS.webhook,
  system: ACTION_TYPE_LABELS.system_monitor,
};

/** The integrations whose every action type is still pending in the action picker. */
function pendingIntegrations(): Set<string> {
  const owner = actionIntegrationKeys();
  const types = new Map<string, boolean[]>();
  for (const item of ActionCatalog.flatMap((g) => g.items)) {
    const key = owner[item.value];
    if (key) types.set(key, [...(types.get(key) ?? []), item.pending === true]);
  }
  return new Set([...types].filter(([, pending]) => pending.every(Boolean)).map(([key]) => key));
}

function buildCatalogue(): readonly CapabilityEntry[] {
  const pending = pendingIntegrations();
  const entries = RUNS.flatMap((run) =>
    runEntries(
      {
        integration: run.integration,
        integrationLabel: LABELS_OUTSIDE_CONNECTIONS[run.integration] ?? integrationLabelOf(run.integration),
        category: run.category,
        comingSoon: pending.has(run.integration),
      },
      run.sections,
    ),
  );
  return Object.freeze(entries.map((e) => Object.freeze(e)));
}

export const IntegrationCatalogue: readonly CapabilityEntry[] = buildCatalogue();
