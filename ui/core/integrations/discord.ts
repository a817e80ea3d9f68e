// Discord: a webhook that buttons post to, and voice control through the
// Discord desktop app ("discordVoice", connected through the status store).
import { defineIntegration, statusPush } from './descriptor';
import type { SettingsHint } from './formStatus';
import { DISCONNECT_FAILED, failure, reason, rowBase, succeeded, success, textOrNull, type ConnectionSession, type Message, type RowBase } from './session';

export const discordStatusValues = (status: { connected?: boolean; webhookUrl?: string | null } = {}) => {
  const on = !!status?.connected;
  return { discordConnected: on, discordWebhookUrl: on ? (status.webhookUrl ?? null) : null };
};

export const WEBHOOK_MASK = '••••••••';

/**
 * A webhook address as the screen shows it: its last non-empty path segment
 * (the token) masked, and no query or fragment, so a trailing "/" or "?wait=true"
 * never shows the token.
 */
export function maskWebhookUrl(address: string): string {
  const cut = address.search(/[?#]/);
  const bare = cut >= 0 ? address.slice(0, cut) : address;
  const parts = bare.split('/');
  for (let i = parts.length - 1; i >= 0; i--) {
    if (parts[i] !== '' && !(i === 0 && parts[i].endsWith(':'))) {
      parts[i] = WEBHOOK_MASK;
      return parts.join('/');
    }
  }
  return WEBHOOK_MASK;
}

const discordState = { discordConnected: false, discordWebhookUrl: null as string | null };
type DiscordState = typeof discordState;

export type DiscordRow = RowBase & {
  connected: boolean;
  webhookUrl: string | null;
  input: string;
  saving: boolean;
  testing: boolean;
  voiceConnected: boolean;
  voiceConnecting: boolean;
  voiceDisconnecting: boolean;
  voiceMessage: Message;
};
type DiscordSession = ConnectionSession<DiscordRow, DiscordState>;

function flows(s: DiscordSession) {
  return {
    async saveWebhook(): Promise<void> {
      const row = s.row();
      const webhookUrl = row.input.trim();
      if (!webhookUrl || row.saving) return;
      s.patch({ saving: true, message: null });
      const out = await s.ask('discord:set-webhook', { webhookUrl });
      if (!out) return;
      // Saving stays on until "discord:status" reports the webhook.
      if (succeeded(out)) s.patch({ message: success('Webhook saved.'), input: '' });
      else s.patch({ saving: false, message: failure(reason(out, 'Failed to save webhook')) });
    },

    async testWebhook(): Promise<void> {
      if (s.row().testing) return;
      s.patch({ testing: true, message: null });
      const out = await s.ask('discord:test', {});
      if (!out) return;
      const message = succeeded(out) ? success('Test message sent!') : failure(reason(out, 'Test failed'));
      s.patch({ testing: false, message });
    },

    async disconnectWebhook(): Promise<void> {
      if (!(await s.disconnect('discord:disconnect', {}))) return;
      s.state.set(discordStatusValues({ connected: false }));
      s.patch({ disconnecting: false, connected: false, webhookUrl: null, message: null });
    },

    async connectVoice(): Promise<void> {
      if (s.row().voiceConnecting) return;
      s.patch({ voiceConnecting: true, voiceMessage: null });
      const live = s.liveCheck();
      const ack = await s.integrations.connect('discordVoice', undefined);
      if (!live()) return;
      if (ack?.success === true) {
        s.patch({ voiceConnecting: false, voiceConnected: true, voiceMessage: success('Connected to Discord') });
      } else {
        const text = ack?.error || 'Connection failed. Is the Discord desktop app running?';
        s.patch({ voiceConnecting: false, voiceMessage: failure(text) });
      }
    },

    async disconnectVoice(): Promise<void> {
      if (s.row().voiceDisconnecting) return;
      s.patch({ voiceDisconnecting: true });
      const live = s.liveCheck();
      const ack = await s.integrations.disconnect('discordVoice');
      if (!live()) return;
      if (ack?.success === false) {
        s.patch({ voiceDisconnecting: false, voiceMessage: failure(ack.error || DISCONNECT_FAILED) });
        return;
      }
      s.patch({ voiceDisconnecting: false, voiceConnected: false, voiceMessage: null });
    },
  };
}

/** What the form says while the webhook is missing; its webhook commands show it alone. */
export const DISCORD_WEBHOOK_HINT: SettingsHint = { key: 'discord', text: 'Set a webhook URL in Settings.', ariaLabel: 'Open Settings to configure Discord webhook' };
/** What the form says while voice control is not connected; its voice commands show it alone. */
export const DISCORD_VOICE_HINT: SettingsHint = { key: 'discord', text: 'Connect Discord Voice in Settings.', ariaLabel: 'Open Settings to connect Discord Voice' };

export const discord = defineIntegration({
  key: 'discord',
  group: 'Social',
  state: discordState,
  connectedFlag: 'discordConnected',
  actions: {
    discord_action: {
      connections: ['discord', 'discordVoice'],
      // Two things to connect, each with its own line and hint.
      status: (facts) => {
        const webhook = !!facts.connected.discord;
        const voice = !!facts.connected.discordVoice;
        const hints: SettingsHint[] = [];
        if (!webhook) hints.push(DISCORD_WEBHOOK_HINT);
        if (!voice) hints.push(DISCORD_VOICE_HINT);
        return {
          items: [
            { connected: webhook, text: webhook ? 'Webhook Configured' : 'Webhook Not Configured', offTone: 'red' },
            { connected: voice, text: voice ? 'Voice Connected' : 'Voice Not Connected', offTone: 'red' },
          ],
          detail: null,
          hints,
        };
      },
    },
  },
  connection: {
    initialRow: (s): DiscordRow => ({
      ...rowBase(),
      connected: s.discordConnected,
      webhookUrl: s.discordWebhookUrl,
      input: '',
      saving: false,
      testing: false,
      voiceConnected: false,
      voiceConnecting: false,
      voiceDisconnecting: false,
      voiceMessage: null,
    }),
    // Saving a webhook is not connecting: only voice control counts.
    rowFlags: (row) => ({ pending: row.voiceConnecting, connected: row.connected || row.voiceConnected }),
    status: [
      statusPush('discord:status', 'discord:status', (s: DiscordSession, record, fromQuery) => {
        s.state.set(discordStatusValues(record));
        const on = record.connected === true;
        const changes: Partial<DiscordRow> = { connected: on, webhookUrl: on ? textOrNull(record.webhookUrl) : null };
        if (!fromQuery) Object.assign(changes, { saving: false, testing: false });
        s.patch(changes);
      }),
      statusPush('discordVoice:status', 'discordVoice:status', (s: DiscordSession, record, fromQuery) => {
        const changes: Partial<DiscordRow> = { voiceConnected: record.connected === true };
        if (!fromQuery) changes.voiceConnecting = false;
        s.patch(changes);
      }),
    ],
    flows,
  },
});
