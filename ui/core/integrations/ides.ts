// The IDE bridges: JetBrains IDEs (found by the backend, or one pinned port)
// and VS Code (a bridge server the backend starts for VS Code to join).
import type { JetBrainsMode, RequestPayload } from '../../../protocol';
import { defineIntegration, statusPush } from './descriptor';
import { fixedText, needsConnection } from './formStatus';
import {
  PORT_ERROR,
  beginPortConnect,
  countOf,
  failure,
  fieldText,
  isEmptyRecord,
  parsePort,
  portText,
  reason,
  rowBase,
  succeeded,
  success,
  textOrNull,
  type ConnectionSession,
  type Message,
  type RowBase,
} from './session';

const JETBRAINS_TEST_MESSAGE_MS = 4000;

/** What a JetBrains connect answered: the pinned port, or how many IDEs were found. */
export function jetBrainsConnectedText(mode: string, ides: readonly number[]): string {
  if (mode === 'pinned') return `Pinned to port ${ides[0] ?? ''}`;
  return `${countOf(ides.length, 'IDE')} detected`;
}

/** The JetBrains status line: the connect text, with the ports found in auto mode. */
export function jetBrainsStatusText(connected: boolean, mode: string, ides: readonly number[]): string {
  if (!connected) return 'Not connected';
  if (mode === 'pinned') return jetBrainsConnectedText(mode, ides);
  const ports = ides.length > 0 ? ` (${ides.length === 1 ? 'port' : 'ports'} ${ides.join(', ')})` : '';
  return `${jetBrainsConnectedText(mode, ides)}${ports}`;
}

export function vsCodeStatusText(listening: boolean, windows: number): string {
  return listening ? `Listening — ${countOf(windows, 'window')} connected` : 'Not listening';
}

export function vsCodeListeningText(port: number | string): string {
  return `Listening on port ${port} — open VS Code to connect`;
}

// ---- JetBrains IDE ----

export type JetBrainsRow = RowBase & {
  host: string;
  port: string;
  password: string;
  connected: boolean;
  ides: number[];
  mode: JetBrainsMode;
  testMessage: Message;
  testing: boolean;
};
type JetBrainsSession = ConnectionSession<JetBrainsRow, object>;

function jetBrainsFlows(s: JetBrainsSession) {
  return {
    async connect(): Promise<void> {
      const row = s.row();
      if (row.pending) return;
      const portField = row.port.trim();
      const port = portField === '' ? null : parsePort(portField);
      if (portField !== '' && port === null) {
        s.patch({ message: failure(PORT_ERROR) });
        return;
      }
      s.patch({ pending: true, message: null });
      s.settings.update('jetbrainsHost', row.host);
      s.settings.update('jetbrainsPort', port ?? '');
      s.settings.update('jetbrainsPassword', row.password);
      const payload: RequestPayload<'jetbrains:connect'> = { port };
      if (row.host !== '') payload.host = row.host;
      if (row.password !== '') payload.password = row.password;
      const out = await s.ask('jetbrains:connect', payload);
      if (!out) return;
      if (succeeded(out)) {
        const ides = Array.isArray(out.ack.ides) ? out.ack.ides : [];
        const mode = out.ack.mode ?? 'auto';
        s.patch({ pending: false, connected: true, ides, mode, message: success(jetBrainsConnectedText(mode, ides)) });
        return;
      }
      const changes: Partial<JetBrainsRow> = { pending: false, message: failure(reason(out, 'Connection failed')) };
      if (out.answered) changes.connected = false;
      s.patch(changes);
    },

    async test(): Promise<void> {
      if (s.row().testing) return;
      s.patch({ testing: true, testMessage: null });
      const out = await s.ask('jetbrains:test', {});
      if (!out) return;
      const testMessage = succeeded(out)
        ? success('Sent — check your IDE (Action Browser should open)')
        : failure(reason(out, 'Test failed — is an IDE running with the companion plugin installed?'));
      s.patch({ testing: false, testMessage });
      s.later(JETBRAINS_TEST_MESSAGE_MS, () => s.patch({ testMessage: null }));
    },

    async disconnect(): Promise<void> {
      if (!(await s.disconnect('jetbrains:disconnect', {}))) return;
      s.patch({ disconnecting: false, connected: false, ides: [], message: null });
    },
  };
}

export const jetbrains = defineIntegration({
  key: 'jetbrains',
  group: 'Developer',
  state: {},
  actions: {
    jetbrains_action: {
      connections: ['jetbrains'],
      status: needsConnection({
        key: 'jetbrains',
        on: fixedText('JetBrains IDE Connected'),
        off: 'JetBrains IDE Not Connected',
        hint: 'Connect a JetBrains IDE in Settings → Developer.',
        aria: 'Open Settings to connect a JetBrains IDE',
      }),
    },
  },
  connection: {
    initialRow: (s): JetBrainsRow => ({
      ...rowBase(),
      host: fieldText(s.jetbrainsHost, '127.0.0.1'),
      port: portText(s.jetbrainsPort, ''),
      password: s.jetbrainsPassword ?? '',
      connected: false,
      ides: [],
      mode: 'auto',
      testMessage: null,
      testing: false,
    }),
    rowFlags: (row) => ({ pending: row.pending, connected: row.connected }),
    status: [
      statusPush('jetbrains:status', 'jetbrains:status', (s: JetBrainsSession, record, fromQuery) => {
        if (isEmptyRecord(record)) return;
        const changes: Partial<JetBrainsRow> = {
          connected: record.connected === true,
          ides: Array.isArray(record.ides) ? record.ides : [],
          mode: record.mode ?? 'auto',
        };
        if (!fromQuery) changes.pending = false;
        s.patch(changes);
      }),
    ],
    flows: jetBrainsFlows,
    // The password comes from the credential store, which may answer after the screen opened.
    credentialsReady: (s) => {
      const stored = s.settings.current().jetbrainsPassword;
      if (s.row().password === '' && stored) s.patch({ password: stored });
    },
  },
});

// ---- VS Code ----

export type VSCodeRow = RowBase & { port: string; listening: boolean; windowCount: number; activeSessionId: string | null };
type VSCodeSession = ConnectionSession<VSCodeRow, object>;

function vsCodeFlows(s: VSCodeSession) {
  return {
    async connect(): Promise<void> {
      const port = beginPortConnect(s);
      if (port === null) return;
      s.settings.update('vscodePort', port);
      const out = await s.ask('vscode:connect', { port });
      if (!out) return;
      if (succeeded(out)) {
        s.patch({ pending: false, listening: true, message: success(vsCodeListeningText(out.ack.port ?? port)) });
        return;
      }
      const changes: Partial<VSCodeRow> = { pending: false, message: failure(reason(out, 'Failed to start the VS Code bridge server')) };
      if (out.answered) changes.listening = false;
      s.patch(changes);
    },

    async disconnect(): Promise<void> {
      if (!(await s.disconnect('vscode:disconnect', {}))) return;
      s.patch({ disconnecting: false, listening: false, windowCount: 0, activeSessionId: null, message: null });
    },
  };
}

export const vscode = defineIntegration({
  key: 'vscode',
  group: 'Developer',
  state: {},
  actions: {
    vscode_action: {
      connections: ['vscode'],
      status: needsConnection({
        key: 'vscode',
        on: fixedText('VS Code Connected'),
        off: 'VS Code Not Connected',
        hint: 'Connect VS Code in Settings → Developer.',
        aria: 'Open Settings to connect VS Code',
      }),
    },
  },
  connection: {
    initialRow: (s): VSCodeRow => ({ ...rowBase(), port: portText(s.vscodePort, '48969'), listening: false, windowCount: 0, activeSessionId: null }),
    rowFlags: (row) => ({ pending: row.pending, connected: row.listening }),
    status: [
      statusPush('vscode:status', 'vscode:status', (s: VSCodeSession, record, fromQuery) => {
        if (isEmptyRecord(record)) return;
        const changes: Partial<VSCodeRow> = {
          listening: record.listening === true,
          windowCount: typeof record.windowCount === 'number' ? record.windowCount : 0,
          activeSessionId: textOrNull(record.activeSessionId),
        };
        if (!fromQuery) changes.pending = false;
        s.patch(changes);
      }),
    ],
    flows: vsCodeFlows,
  },
});
