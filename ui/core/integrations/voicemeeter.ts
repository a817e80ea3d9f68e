// VoiceMeeter: the mixer on this machine, connected through the backend's
// generic integration requests and reconnected when it was connected before.
import type { RequestAck } from '../../../protocol';
import { defineIntegration, statusPush } from './descriptor';
import { fixedText, needsConnection } from './formStatus';
import { failure, reason, rowBase, succeeded, success, textOrNull, type ConnectionSession, type RowBase } from './session';

export const voiceMeeterStatusValues = (status: { connected?: boolean; version?: string | null } = {}) => {
  const on = !!status?.connected;
  return { voicemeeterConnected: on, voicemeeterVersion: on ? (status.version ?? null) : null };
};

export function voiceMeeterConnectedText(version: string | null | undefined): string {
  return version ? `Connected (v${version})` : 'Connected';
}

const voiceMeeterState = { voicemeeterConnected: false, voicemeeterVersion: null as string | null };
type VoiceMeeterState = typeof voiceMeeterState;

export type VoiceMeeterRow = RowBase & { connected: boolean; version: string | null };
type VoiceMeeterSession = ConnectionSession<VoiceMeeterRow, VoiceMeeterState>;

function connectedWith(s: VoiceMeeterSession, ack: RequestAck<'integration:connect'>): string | null {
  const version = textOrNull(ack.version);
  s.state.set(voiceMeeterStatusValues({ connected: true, version }));
  return version;
}

function flows(s: VoiceMeeterSession) {
  return {
    async connect(): Promise<void> {
      if (s.row().pending) return;
      s.patch({ pending: true, message: null });
      const out = await s.ask('integration:connect', { key: 'voicemeeter' });
      if (!out) return;
      if (succeeded(out)) {
        const version = connectedWith(s, out.ack);
        s.connected();
        s.patch({ pending: false, connected: true, version, message: success(voiceMeeterConnectedText(version)) });
        return;
      }
      s.patch({ pending: false, message: failure(reason(out, 'Connection failed. Is VoiceMeeter running?')) });
    },

    async disconnect(): Promise<void> {
      if (!(await s.disconnect('integration:disconnect', { key: 'voicemeeter' }))) return;
      s.state.set(voiceMeeterStatusValues({ connected: false }));
      s.patch({ disconnecting: false, connected: false, version: null, message: null });
    },
  };
}

export const voicemeeter = defineIntegration({
  key: 'voicemeeter',
  group: 'Media',
  state: voiceMeeterState,
  connectedFlag: 'voicemeeterConnected',
  actions: {
    voicemeeter_action: {
      connections: ['voicemeeter'],
      status: needsConnection({
        key: 'voicemeeter',
        on: fixedText('VoiceMeeter Connected'),
        off: 'VoiceMeeter Not Connected',
        hint: 'VoiceMeeter must be running. Connect in Settings.',
        aria: 'Open Settings to connect VoiceMeeter',
        offTone: 'accent',
      }),
    },
  },
  connection: {
    initialRow: (s): VoiceMeeterRow => ({ ...rowBase(), connected: s.voicemeeterConnected, version: s.voicemeeterVersion }),
    rowFlags: (row) => ({ pending: row.pending, connected: row.connected }),
    status: [
      statusPush('voicemeeter:status', 'voicemeeter:status', (s: VoiceMeeterSession, record, fromQuery) => {
        s.state.set(voiceMeeterStatusValues(record));
        const on = record.connected === true;
        const version = on ? textOrNull(record.version) : null;
        const changes: Partial<VoiceMeeterRow> = { connected: on, version };
        if (!fromQuery) {
          if (on) changes.message = success(voiceMeeterConnectedText(version));
          else if (record.error) changes.message = failure(record.error);
          changes.pending = false;
        }
        s.patch(changes);
      }),
    ],
    flows,
    reconnect: {
      wasConnected: (s) => s.voicemeeterConnected,
      attempt: (s) => s.channel.sendCommand('integration:connect', { key: 'voicemeeter' }),
      onSuccess: (s, ack) => {
        const version = connectedWith(s, ack as RequestAck<'integration:connect'>);
        s.patch({ connected: true, version });
      },
      onGiveUp: (s) => {
        s.state.set(voiceMeeterStatusValues({ connected: false }));
        s.patch({ connected: false, version: null });
      },
    },
  },
});
