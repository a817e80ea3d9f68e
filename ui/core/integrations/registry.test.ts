import { describe, expect, it, vi } from 'vitest';
import { INTEGRATIONS } from '../../../protocol';
import { ActionCatalog } from '../actions/catalog';
import { FakeChannel } from '../../test/fakeChannel';
import { IntegrationStatusStore } from '../stores/IntegrationStatusStore';
import { SettingsStore } from '../stores/SettingsStore';
import { ConnectionsModel } from './ConnectionsModel';
import type { IntegrationDescriptor } from './descriptor';
import { needsConnection } from './formStatus';
import { actionIntegrationKeys, INTEGRATION_MODULES, integrationOfAction } from './registry';
import { failure, reason, rowBase, succeeded, success, type ConnectionSession, type RowBase } from './session';

describe('the integrations', () => {
  it('are the contract\'s, each once, with its label', () => {
    expect(INTEGRATION_MODULES.map((m) => m.key).sort()).toEqual(INTEGRATIONS.map((i) => i.key).sort());
    for (const { key, label } of INTEGRATIONS) expect(INTEGRATION_MODULES.find((m) => m.key === key)?.label).toBe(label);
  });

  it('claim the action types the backend gives them: "<key>_action" needs <key>, nothing else needs one', () => {
    const keys = new Set<string>(INTEGRATIONS.map((i) => i.key));
    const byName = (type: string) => {
      const key = /^([a-z]+)_action$/.exec(type)?.[1];
      return key && keys.has(key) ? key : undefined;
    };
    const table = actionIntegrationKeys();
    for (const { value } of ActionCatalog.flatMap((g) => g.items)) expect(table[value], value).toBe(byName(value));
    expect(Object.keys(table).every((type) => byName(type) !== undefined)).toBe(true);
  });

  it('keep their live state apart: no key is two integrations\' own', () => {
    const owners = new Map<string, string[]>();
    for (const m of INTEGRATION_MODULES) for (const key of Object.keys(m.state)) owners.set(key, [...(owners.get(key) ?? []), m.key]);
    expect([...owners].filter(([, of]) => of.length > 1)).toEqual([]);
    for (const m of INTEGRATION_MODULES) if (m.connectedFlag) expect(Object.keys(m.state), m.key).toContain(m.connectedFlag);
  });
});

// A made-up integration: its descriptor alone makes the status store mirror its
// state, the action table know its type and the settings session subscribe to
// its push, ask for its status, run its flows and reconnect it.
type LampState = { lampConnected: boolean; lampBulbs: unknown[] };
type LampRow = RowBase & { connected: boolean; bulbs: number };
type LampFlows = { connect(): Promise<void> };

function lampFlows(s: ConnectionSession<LampRow, LampState>): LampFlows {
  return {
    async connect() {
      s.patch({ pending: true, message: null });
      const out = await s.ask('lamp:connect' as never, {} as never);
      if (!out) return;
      if (succeeded(out as never)) {
        s.state.set({ lampConnected: true });
        s.connected();
        s.patch({ pending: false, connected: true, message: success('Lamp on') });
      } else {
        s.patch({ pending: false, message: failure(reason(out as never, 'No lamp')) });
      }
    },
  };
}

const lamp: IntegrationDescriptor<'lamp', LampState, LampRow, LampFlows, 'lamp_action'> = {
  key: 'lamp',
  label: 'Desk Lamp',
  group: 'Smart Home',
  state: { lampConnected: false, lampBulbs: [] },
  connectedFlag: 'lampConnected',
  actions: {
    lamp_action: {
      connections: ['lamp'],
      lists: [['lampBulbs', 'list']],
      status: needsConnection({ key: 'lamp', on: () => 'Lamp Connected', off: 'Lamp Not Connected', hint: 'Connect the lamp.', aria: 'Open Settings' }),
    },
  },
  connection: {
    initialRow: (s) => ({ ...rowBase(), connected: s.lampConnected, bulbs: 0 }),
    rowFlags: (row) => ({ pending: row.pending, connected: row.connected }),
    status: [
      {
        push: 'lamp:status',
        query: 'lamp:status',
        apply: (s, record, fromQuery) => {
          const bulbs = Array.isArray(record.bulbs) ? record.bulbs : [];
          s.state.set({ lampBulbs: bulbs });
          s.patch({ connected: record.connected === true, bulbs: bulbs.length, ...(fromQuery ? {} : { message: success('Lamp seen') }) });
        },
      },
    ],
    flows: lampFlows,
    reconnect: {
      wasConnected: (s) => s.lampConnected,
      attempt: (s) => s.channel.sendCommand('lamp:connect' as never, {} as never),
      onSuccess: (s) => s.patch({ connected: true }),
      onGiveUp: (s) => s.state.set({ lampConnected: false }),
    },
  },
};

describe('an integration made of one descriptor', () => {
  function setup() {
    const channel = new FakeChannel();
    const integrations = new IntegrationStatusStore({ channel, bootPoll: false, modules: [lamp] });
    const settings = new SettingsStore({ storage: null, credentials: null, link: channel, integrations });
    integrations.start();
    const model = new ConnectionsModel({ channel, settings, integrations, openExternal: () => {}, modules: [lamp] });
    const row = () => (model.getView() as unknown as Record<string, LampRow>).lamp;
    return { channel, integrations, settings, model, row };
  }

  it('has its live state in the record, mirrored from the status store, and its action type', () => {
    const { channel, integrations, settings } = setup();
    expect(settings.getSettings()).toMatchObject({ lampConnected: false, lampBulbs: [] });
    channel.push('integration:status', { key: 'lamp', label: 'Desk Lamp', state: 'connected' });
    expect(settings.getSetting('lampConnected' as never)).toBe(true);
    expect(integrations.getIntegrationsForActions(['lamp_action', 'obs_action']).map((s) => s.key)).toEqual(['lamp']);
    expect(integrationOfAction('lamp_action', [lamp])?.key).toBe('lamp');
  });

  it('is subscribed to and asked for at opening, and its flows run in the session', async () => {
    const { channel, model, row, settings } = setup();
    channel.answer('lamp:status' as never, { success: true, connected: false, bulbs: [1, 2] });
    channel.answer('lamp:connect' as never, { success: true });
    model.open();
    await new Promise((r) => setTimeout(r, 0));
    expect(channel.listenerCount('lamp:status')).toBe(1);
    expect(row()).toMatchObject({ bulbs: 2, message: null });
    expect(settings.getSetting('lampBulbs' as never)).toEqual([1, 2]);

    await (model.flows as unknown as Record<string, LampFlows>).lamp.connect();
    expect(row()).toMatchObject({ connected: true, message: { type: 'success', text: 'Lamp on' } });
    expect(model.rowStatus('lamp' as never)).toBe('connected');
    channel.push('lamp:status', { connected: true, bulbs: [] });
    expect(row().message).toEqual({ type: 'success', text: 'Lamp seen' });
    model.close();
    expect(channel.listenerCount('lamp:status')).toBe(0);
  });

  it('reconnects when it was connected, and says so when it gives up', async () => {
    vi.useFakeTimers();
    try {
      const { channel, model, integrations, settings } = setup();
      channel.answer('lamp:connect' as never, { success: false });
      integrations.state.set({ lampConnected: true } as never);
      model.open();
      model.linkStatus('connected');
      await vi.advanceTimersByTimeAsync(10000);
      expect(channel.sentEvents().filter((e) => e === 'lamp:connect')).toHaveLength(3);
      expect(model.getAutoConnectFailures()).toEqual(['lamp']);
      expect(settings.getSetting('lampConnected' as never)).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });
});
