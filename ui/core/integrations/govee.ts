// Govee: an API key, sent to the backend, which reports the devices it found
// as "govee:status".
import { defineIntegration, statusPush } from './descriptor';
import { needsConnection } from './formStatus';
import { count, countOf, failure, list, reason, rowBase, succeeded, success, type ConnectionSession, type RowBase } from './session';

export const goveeStatusValues = (status: { connected?: boolean; devices?: unknown } = {}) => {
  const on = !!status?.connected;
  return { goveeConnected: on, goveeDevices: on ? list(status.devices) : [] };
};

export function goveeConnectedText(devices: number): string {
  return `Connected — ${countOf(devices, 'device')} found`;
}

export function goveeDevicesText(devices: number): string {
  return `${countOf(devices, 'device')} found`;
}

// eslint-disable-next-line @typescript-eslint/no-explicit-any -- the backend's device records, read by the form as they come
const goveeState = { goveeConnected: false, goveeDevices: [] as any[] };
type GoveeState = typeof goveeState;

export type GoveeRow = RowBase & { connected: boolean; devices: unknown[]; keyInput: string };
type GoveeSession = ConnectionSession<GoveeRow, GoveeState>;

function flows(s: GoveeSession) {
  return {
    async saveKey(): Promise<void> {
      const row = s.row();
      const apiKey = row.keyInput.trim();
      if (!apiKey || row.pending) return;
      s.patch({ pending: true, message: null });
      const out = await s.ask('govee:set-api-key', { apiKey });
      if (!out) return;
      // Busy until "govee:status" tells how it went.
      if (succeeded(out)) s.patch({ keyInput: '' });
      else s.patch({ pending: false, message: failure(reason(out, 'Failed to save API key')) });
    },

    async disconnect(): Promise<void> {
      if (!(await s.disconnect('govee:disconnect', {}))) return;
      s.state.set(goveeStatusValues({ connected: false }));
      s.patch({ disconnecting: false, connected: false, devices: [], message: null });
    },
  };
}

export const govee = defineIntegration({
  key: 'govee',
  group: 'Smart Home',
  state: goveeState,
  connectedFlag: 'goveeConnected',
  actions: {
    govee_action: {
      connections: ['govee'],
      lists: [['goveeDevices', 'list']],
      status: needsConnection({
        key: 'govee',
        on: (facts) => `Connected (${countOf(count(facts.lists.goveeDevices), 'device')})`,
        off: 'Govee Not Connected',
        hint: 'Connect Govee in Settings to load your devices.',
        aria: 'Open Settings to connect Govee',
        connectedHint: (facts) => (count(facts.lists.goveeDevices) === 0 ? 'No Govee devices found. Check your API key in Settings.' : null),
      }),
    },
  },
  connection: {
    initialRow: (s): GoveeRow => ({
      ...rowBase(),
      connected: s.goveeConnected,
      devices: Array.isArray(s.goveeDevices) ? s.goveeDevices : [],
      keyInput: '',
    }),
    rowFlags: (row) => ({ pending: row.pending, connected: row.connected }),
    status: [
      statusPush('govee:status', 'govee:status', (s: GoveeSession, record, fromQuery) => {
        s.state.set(goveeStatusValues(record));
        const on = record.connected === true;
        const devices = on && Array.isArray(record.devices) ? record.devices : [];
        const changes: Partial<GoveeRow> = { connected: on, devices };
        if (!fromQuery) {
          changes.pending = false;
          if (on) changes.message = success(goveeConnectedText(devices.length));
          else if (record.error) changes.message = failure(record.error);
        }
        s.patch(changes);
      }),
    ],
    flows,
  },
});
