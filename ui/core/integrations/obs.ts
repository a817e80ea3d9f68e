// OBS Studio and Streamer.bot: programs reached at a host and a port, whose
// lists (scenes, inputs, actions...) the action forms offer, and which the
// settings screen reconnects when they were connected earlier in this run.
import type { CommandAck, RequestAck } from '../../../protocol';
import type { CommandChannel } from '../services/backendChannel';
import { defineIntegration } from './descriptor';
import { fixedText, needsConnection, type FormFacts } from './formStatus';
import {
  beginPortConnect,
  count,
  countOf,
  failure,
  fieldText,
  list,
  map,
  portText,
  reason,
  rowBase,
  succeeded,
  success,
  type ConnectionSession,
  type RowBase,
} from './session';

/* eslint-disable @typescript-eslint/no-explicit-any -- the lists are the backend's records, read by the forms as they come */
const obsState = {
  obsConnected: false,
  obsScenes: [] as any[],
  obsInputs: [] as any[],
  obsSceneSources: {} as Record<string, any>,
  obsProfiles: [] as any[],
  obsTransitions: [] as any[],
};
const streamerBotState = { sbConnected: false, sbActions: [] as any[] };
/* eslint-enable @typescript-eslint/no-explicit-any */
type ObsState = typeof obsState;
type StreamerBotState = typeof streamerBotState;

// ---- the live state of one status report ----

export const obsStatusValues = (status: { connected?: boolean } = {}) => ({ obsConnected: !!status?.connected });

export const obsDataValues = (scenes?: unknown, inputs?: unknown, sceneSources?: unknown, profiles?: unknown, transitions?: unknown) => ({
  obsScenes: list(scenes),
  obsInputs: list(inputs),
  obsSceneSources: map(sceneSources),
  obsProfiles: list(profiles),
  obsTransitions: list(transitions),
});

export const streamerBotStatusValues = (status: { connected?: boolean } = {}) => ({ sbConnected: !!status?.connected });

export const streamerBotDataValues = (actions?: unknown) => ({ sbActions: list(actions) });

// ---- texts ----

/** "Connected to OBS (4 scenes, 2 profiles, 3 transitions)": profiles only beyond one, transitions only when any. */
export function obsConnectedText(scenes: number, profiles: number, transitions: number): string {
  const parts = [countOf(scenes, 'scene')];
  if (profiles > 1) parts.push(countOf(profiles, 'profile'));
  if (transitions > 0) parts.push(countOf(transitions, 'transition'));
  return `Connected to OBS (${parts.join(', ')})`;
}

export function streamerBotConnectedText(actions: number): string {
  return `Connected to Streamer.bot (${countOf(actions, 'action')})`;
}

function obsDetail(facts: FormFacts): string | null {
  const scenes = count(facts.lists.obsScenes);
  if (scenes === 0) return null;
  const profiles = count(facts.lists.obsProfiles);
  return `${scenes} scenes${profiles > 1 ? ` · ${profiles} profiles` : ''}`;
}

// ---- the lists fetched when OBS reports itself connected ----

type ObsList = 'obs:get-scenes' | 'obs:get-inputs' | 'obs:get-profiles' | 'obs:get-transitions';

/** Asks for the four lists at once; a failed request counts as an empty answer. */
export async function fetchObsLists(link: CommandChannel) {
  const ask = (event: ObsList): Promise<CommandAck> =>
    link.sendCommand<ObsList>(event, {}).then(
      (ack) => ack ?? {},
      () => ({}),
    );
  const [scenes, inputs, profiles, transitions] = await Promise.all([
    ask('obs:get-scenes'),
    ask('obs:get-inputs'),
    ask('obs:get-profiles'),
    ask('obs:get-transitions'),
  ]);
  return { scenes: scenes.scenes, inputs: inputs.inputs, profiles: profiles.profiles, transitions: transitions.transitions };
}

// ---- OBS Studio ----

export type ObsRow = RowBase & { host: string; port: string; password: string };
type ObsSession = ConnectionSession<ObsRow, ObsState>;

function obsConnected(s: ObsSession, ack: RequestAck<'obs:connect'>): void {
  s.state.set({
    ...obsDataValues(ack.scenes ?? [], ack.inputs ?? [], ack.sceneSources ?? {}, ack.profiles ?? [], ack.transitions ?? []),
    ...obsStatusValues({ connected: true }),
  });
}

function obsFlows(s: ObsSession) {
  return {
    async connect(): Promise<void> {
      const row = s.row();
      const port = beginPortConnect(s);
      if (port === null) return;
      s.settings.update('obsHost', row.host);
      s.settings.update('obsPort', port);
      s.settings.update('obsPassword', row.password);
      const out = await s.ask('obs:connect', { host: row.host, port, password: row.password });
      if (!out) return;
      if (succeeded(out)) {
        obsConnected(s, out.ack);
        s.connected();
        const { scenes, profiles, transitions } = out.ack;
        s.patch({ pending: false, message: success(obsConnectedText(count(scenes), count(profiles), count(transitions))) });
        return;
      }
      if (out.answered) s.state.set(obsStatusValues({ connected: false }));
      s.patch({ pending: false, message: failure(reason(out, 'Connection failed')) });
    },

    async disconnect(): Promise<void> {
      if (!(await s.disconnect('obs:disconnect', {}))) return;
      s.state.set({ ...obsStatusValues({ connected: false }), ...obsDataValues([], [], {}, [], []) });
      s.patch({ disconnecting: false, message: null });
    },
  };
}

export const obs = defineIntegration({
  key: 'obs',
  group: 'Streaming',
  state: obsState,
  connectedFlag: 'obsConnected',
  actions: {
    obs_action: {
      connections: ['obs'],
      lists: [
        ['obsScenes', 'list'],
        ['obsInputs', 'list'],
        ['obsSceneSources', 'map'],
        ['obsProfiles', 'list'],
        ['obsTransitions', 'list'],
      ],
      status: needsConnection({
        key: 'obs',
        on: fixedText('OBS Connected'),
        off: 'OBS Not Connected',
        hint: 'Connect OBS in Settings to enable dropdowns.',
        aria: 'Open Settings to connect OBS',
        detail: obsDetail,
      }),
    },
  },
  connection: {
    initialRow: (s): ObsRow => ({ ...rowBase(), host: fieldText(s.obsHost, 'localhost'), port: portText(s.obsPort, '4455'), password: s.obsPassword ?? '' }),
    rowFlags: (row, s) => ({ pending: row.pending, connected: s.obsConnected }),
    status: [],
    flows: obsFlows,
    reconnect: {
      wasConnected: (s) => s.obsConnected,
      attempt: (s) => {
        const { host, port, password } = s.row();
        return s.channel.sendCommand('obs:connect', { host, port: Number(port), password });
      },
      onSuccess: (s, ack) => obsConnected(s, ack as RequestAck<'obs:connect'>),
      onGiveUp: (s) => s.state.set(obsStatusValues({ connected: false })),
    },
    // The password comes from the credential store, which may answer after the screen opened.
    credentialsReady: (s) => {
      const stored = s.settings.current().obsPassword;
      if (s.row().password === '' && stored) s.patch({ password: stored });
    },
  },
});

// ---- Streamer.bot ----

export type StreamerBotRow = RowBase & { host: string; port: string };
type StreamerBotSession = ConnectionSession<StreamerBotRow, StreamerBotState>;

function streamerBotConnected(s: StreamerBotSession, ack: RequestAck<'streamerbot:connect'>): void {
  s.state.set({ ...streamerBotDataValues(ack.actions ?? []), ...streamerBotStatusValues({ connected: true }) });
}

function streamerBotFlows(s: StreamerBotSession) {
  return {
    async connect(): Promise<void> {
      const row = s.row();
      const port = beginPortConnect(s);
      if (port === null) return;
      s.settings.update('sbHost', row.host);
      s.settings.update('sbPort', port);
      const out = await s.ask('streamerbot:connect', { host: row.host, port });
      if (!out) return;
      if (succeeded(out)) {
        streamerBotConnected(s, out.ack);
        s.connected();
        s.patch({ pending: false, message: success(streamerBotConnectedText(count(out.ack.actions))) });
        return;
      }
      if (out.answered) s.state.set(streamerBotStatusValues({ connected: false }));
      s.patch({ pending: false, message: failure(reason(out, 'Connection failed')) });
    },

    async disconnect(): Promise<void> {
      if (!(await s.disconnect('streamerbot:disconnect', {}))) return;
      s.state.set({ ...streamerBotStatusValues({ connected: false }), ...streamerBotDataValues([]) });
      s.patch({ disconnecting: false, message: null });
    },
  };
}

export const streamerbot = defineIntegration({
  key: 'streamerbot',
  group: 'Streaming',
  state: streamerBotState,
  connectedFlag: 'sbConnected',
  actions: {
    streamerbot_action: {
      connections: ['streamerbot'],
      lists: [['sbActions', 'list']],
      status: needsConnection({
        key: 'streamerbot',
        on: fixedText('Streamer.bot Connected'),
        off: 'Streamer.bot Not Connected',
        hint: 'Connect Streamer.bot in Settings to enable dropdowns.',
        aria: 'Open Settings to connect Streamer.bot',
        detail: (facts) => {
          const actions = count(facts.lists.sbActions);
          return actions > 0 ? countOf(actions, 'action') : null;
        },
      }),
    },
  },
  connection: {
    initialRow: (s): StreamerBotRow => ({ ...rowBase(), host: fieldText(s.sbHost, 'localhost'), port: portText(s.sbPort, '7474') }),
    rowFlags: (row, s) => ({ pending: row.pending, connected: s.sbConnected }),
    status: [],
    flows: streamerBotFlows,
    reconnect: {
      wasConnected: (s) => s.sbConnected,
      attempt: (s) => s.channel.sendCommand('streamerbot:connect', { host: s.row().host, port: Number(s.row().port) }),
      onSuccess: (s, ack) => streamerBotConnected(s, ack as RequestAck<'streamerbot:connect'>),
      onGiveUp: (s) => s.state.set(streamerBotStatusValues({ connected: false })),
    },
  },
});
