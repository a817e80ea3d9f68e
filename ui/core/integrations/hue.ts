// Philips Hue: the bridges found on the network, and pairing with one (its
// button pressed); the backend reports the outcome as "hue:status".
import type { HueBridge } from '../../../protocol';
import { defineIntegration, statusPush } from './descriptor';
import { fixedText, needsConnection } from './formStatus';
import { countOf, failure, info, reason, rowBase, succeeded, success, textOrNull, type ConnectionSession, type RowBase } from './session';

export const hueStatusValues = (status: { connected?: boolean; bridgeIp?: string | null; lightCount?: number; groupCount?: number } = {}) => {
  const on = !!status?.connected;
  return {
    hueConnected: on,
    hueBridgeIp: on ? (status.bridgeIp ?? null) : null,
    hueLightCount: status?.lightCount ?? 0,
    hueGroupCount: status?.groupCount ?? 0,
  };
};

export function hueFoundText(bridges: number): string {
  return `Found ${countOf(bridges, 'bridge')}`;
}

export function hueConnectedText(bridgeIp: string | null | undefined, lights: number, groups: number): string {
  return `Connected to bridge at ${bridgeIp ?? ''} (${countOf(lights, 'light')}, ${countOf(groups, 'group')})`;
}

/** The bridge card's line: "192.168.1.20 · 4 lights, 2 groups", the address only when known. */
export function hueBridgeLine(bridgeIp: string | null | undefined, lights: number, groups: number): string {
  const counts = `${countOf(lights, 'light')}, ${countOf(groups, 'group')}`;
  return bridgeIp ? `${bridgeIp} · ${counts}` : counts;
}

const hueState = { hueConnected: false, hueBridgeIp: null as string | null, hueLightCount: 0, hueGroupCount: 0 };
type HueState = typeof hueState;

export type HueRow = RowBase & {
  connected: boolean;
  bridgeIp: string | null;
  lightCount: number;
  groupCount: number;
  bridges: HueBridge[];
  pairingBridge: string | null;
  searching: boolean;
};
type HueSession = ConnectionSession<HueRow, HueState>;

function flows(s: HueSession) {
  return {
    async discover(): Promise<void> {
      if (s.row().searching) return;
      s.patch({ searching: true, message: null });
      const out = await s.ask('hue:discover', {});
      if (!out) return;
      const bridges = succeeded(out) && Array.isArray(out.ack.bridges) ? out.ack.bridges : [];
      if (bridges.length > 0) {
        s.patch({ searching: false, bridges, message: success(hueFoundText(bridges.length)) });
      } else {
        const text = reason(out, 'No bridges found. Ensure your Hue bridge is on the same network.');
        s.patch({ searching: false, bridges: [], message: failure(text) });
      }
    },

    async pair(bridgeIp: string): Promise<void> {
      if (s.row().pairingBridge !== null) return;
      s.patch({ pairingBridge: bridgeIp, message: info('Press the button on your Hue bridge, then wait...') });
      const out = await s.ask('hue:create-user', { bridgeIp });
      if (!out || succeeded(out)) return; // the outcome arrives as "hue:status"
      s.patch({ pairingBridge: null, message: failure(reason(out, 'Connection failed. Did you press the bridge button?')) });
    },

    async disconnect(): Promise<void> {
      if (!(await s.disconnect('hue:disconnect', {}))) return;
      s.state.set(hueStatusValues({ connected: false }));
      s.patch({ disconnecting: false, connected: false, bridgeIp: null, lightCount: 0, groupCount: 0, bridges: [], message: null });
    },
  };
}

export const hue = defineIntegration({
  key: 'hue',
  group: 'Smart Home',
  state: hueState,
  connectedFlag: 'hueConnected',
  actions: {
    hue_action: {
      connections: ['hue'],
      status: needsConnection({
        key: 'hue',
        on: fixedText('Hue Bridge Connected'),
        off: 'Hue Bridge Not Connected',
        hint: 'Connect your Hue bridge in Settings.',
        aria: 'Open Settings to connect Philips Hue',
      }),
    },
  },
  connection: {
    initialRow: (s): HueRow => ({
      ...rowBase(),
      connected: s.hueConnected,
      bridgeIp: s.hueBridgeIp,
      lightCount: s.hueLightCount ?? 0,
      groupCount: s.hueGroupCount ?? 0,
      bridges: [],
      pairingBridge: null,
      searching: false,
    }),
    // Searching for bridges is not connecting: only pairing with one counts.
    rowFlags: (row) => ({ pending: row.pairingBridge !== null, connected: row.connected }),
    status: [
      statusPush('hue:status', 'hue:status', (s: HueSession, record, fromQuery) => {
        s.state.set(hueStatusValues(record));
        const on = record.connected === true;
        const bridgeIp = on ? textOrNull(record.bridgeIp) : null;
        const lightCount = typeof record.lightCount === 'number' ? record.lightCount : 0;
        const groupCount = typeof record.groupCount === 'number' ? record.groupCount : 0;
        const changes: Partial<HueRow> = { connected: on, bridgeIp, lightCount, groupCount };
        if (!fromQuery) {
          changes.pairingBridge = null;
          if (on) changes.message = success(hueConnectedText(bridgeIp, lightCount, groupCount));
          else if (record.error) changes.message = failure(record.error);
        }
        s.patch(changes);
      }),
    ],
    flows,
  },
});
