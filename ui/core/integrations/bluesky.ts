// Bluesky: a handle and an app password, sent to the backend, which signs in
// and reports the outcome as "bluesky:status".
import { defineIntegration, statusPush } from './descriptor';
import { connectedAs, needsConnection } from './formStatus';
import { failure, reason, rowBase, succeeded, success, textOrNull, type ConnectionSession, type RowBase } from './session';

export const blueskyStatusValues = (status: { connected?: boolean; handle?: string | null } = {}) => {
  const on = !!status?.connected;
  return { blueskyConnected: on, blueskyHandle: on ? (status.handle ?? null) : null };
};

const blueskyState = { blueskyConnected: false, blueskyHandle: null as string | null };
type BlueskyState = typeof blueskyState;

export type BlueskyRow = RowBase & { connected: boolean; handle: string | null; handleInput: string; passwordInput: string };
type BlueskySession = ConnectionSession<BlueskyRow, BlueskyState>;

function flows(s: BlueskySession) {
  return {
    async connect(): Promise<void> {
      const row = s.row();
      const identifier = row.handleInput.trim();
      const appPassword = row.passwordInput.trim();
      if (!identifier || !appPassword || row.pending) return;
      s.patch({ pending: true, message: null });
      const out = await s.ask('bluesky:connect', { identifier, appPassword });
      if (!out || succeeded(out)) return; // the outcome arrives as "bluesky:status"
      s.patch({ pending: false, message: failure(reason(out, 'Connection failed')) });
    },

    async disconnect(): Promise<void> {
      if (!(await s.disconnect('bluesky:disconnect', {}))) return;
      s.state.set(blueskyStatusValues({ connected: false }));
      s.patch({ disconnecting: false, connected: false, handle: null, message: null });
    },
  };
}

export const bluesky = defineIntegration({
  key: 'bluesky',
  group: 'Social',
  state: blueskyState,
  connectedFlag: 'blueskyConnected',
  actions: {
    bluesky_action: {
      connections: ['bluesky'],
      account: 'blueskyHandle',
      status: needsConnection({
        key: 'bluesky',
        on: connectedAs(' as @'),
        off: 'Bluesky Not Connected',
        hint: 'Connect your Bluesky account in Settings.',
        aria: 'Open Settings to connect Bluesky',
      }),
    },
  },
  connection: {
    initialRow: (s): BlueskyRow => ({ ...rowBase(), connected: s.blueskyConnected, handle: s.blueskyHandle, handleInput: '', passwordInput: '' }),
    rowFlags: (row) => ({ pending: row.pending, connected: row.connected }),
    status: [
      statusPush('bluesky:status', 'bluesky:status', (s: BlueskySession, record, fromQuery) => {
        s.state.set(blueskyStatusValues(record));
        const on = record.connected === true;
        const handle = on ? textOrNull(record.handle) : null;
        const changes: Partial<BlueskyRow> = { connected: on, handle };
        if (!fromQuery) {
          if (on) changes.message = success(`Connected as @${handle ?? ''}`);
          else if (record.error) changes.message = failure(record.error);
          changes.pending = false;
        }
        s.patch(changes);
      }),
    ],
    flows,
  },
});
