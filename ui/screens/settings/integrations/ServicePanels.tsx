// The panels of the integrations that connect to a program or a device: OBS
// Studio, Streamer.bot, VoiceMeeter, Discord, Govee and Philips Hue.
import type { ReactNode } from 'react';
import { maskWebhookUrl } from '../../../core/integrations/discord';
import { goveeDevicesText } from '../../../core/integrations/govee';
import { hueBridgeLine, hueFoundText } from '../../../core/integrations/hue';
import { SERVICE_COLOURS, type PanelProps } from './panelProps';
import { BusyButton, ConnectedCard, ConnectedMark, Field, Hint, MessageLine, Panel, Text } from './parts';

function SubmitForm({ onSubmit, children, className = 'flex flex-col gap-3' }: { onSubmit: () => void; children: ReactNode; className?: string }) {
  return (
    <form
      className={className}
      onSubmit={(e) => {
        e.preventDefault();
        onSubmit();
      }}
    >
      {children}
    </form>
  );
}

function DisconnectButton({ busy, onClick, children = 'Disconnect' }: { busy: boolean; onClick: () => void; children?: ReactNode }) {
  return (
    <BusyButton variant="secondary" busy={busy} busyLabel="Disconnecting..." onClick={onClick}>
      {children}
    </BusyButton>
  );
}

export function ObsPanel({ model, view, settings }: PanelProps) {
  const row = view.obs;
  const connected = settings.obsConnected;
  return (
    <Panel message={row.message}>
      <SubmitForm onSubmit={() => void model.flows.obs.connect()}>
        <div className="grid grid-cols-[2fr_1fr] gap-3">
          <Field label="Host" placeholder="localhost" value={row.host} onChange={(v) => model.setField('obs', 'host', v)} />
          <Field label="Port" type="number" min={1} max={65535} placeholder="4455" value={row.port} onChange={(v) => model.setField('obs', 'port', v)} />
        </div>
        <Field
          label="Password (optional)"
          type="password"
          placeholder="Leave blank if no password set"
          value={row.password}
          onChange={(v) => model.setField('obs', 'password', v)}
        />
        <div className="flex items-center gap-3">
          {connected ? (
            <DisconnectButton busy={row.disconnecting} onClick={() => void model.flows.obs.disconnect()} />
          ) : (
            <BusyButton type="submit" busy={row.pending} busyLabel="Connecting...">
              Connect to OBS
            </BusyButton>
          )}
          <ConnectedMark connected={connected} />
        </div>
      </SubmitForm>
    </Panel>
  );
}

export function StreamerBotPanel({ model, view, settings }: PanelProps) {
  const row = view.streamerbot;
  const connected = settings.sbConnected;
  return (
    <Panel message={row.message}>
      <Hint>Requires the Streamer.bot HTTP server to be enabled (Settings → Servers/Clients → HTTP Server).</Hint>
      <SubmitForm onSubmit={() => void model.flows.streamerbot.connect()}>
        <div className="grid grid-cols-[2fr_1fr] gap-3">
          <Field label="Host" placeholder="localhost" value={row.host} onChange={(v) => model.setField('streamerbot', 'host', v)} />
          <Field
            label="Port"
            type="number"
            min={1}
            max={65535}
            placeholder="7474"
            value={row.port}
            onChange={(v) => model.setField('streamerbot', 'port', v)}
          />
        </div>
        <div className="flex items-center gap-3">
          {connected ? (
            <DisconnectButton busy={row.disconnecting} onClick={() => void model.flows.streamerbot.disconnect()} />
          ) : (
            <BusyButton type="submit" busy={row.pending} busyLabel="Connecting...">
              Connect to Streamer.bot
            </BusyButton>
          )}
          <ConnectedMark connected={connected} />
        </div>
      </SubmitForm>
    </Panel>
  );
}

export function VoiceMeeterPanel({ model, view }: PanelProps) {
  const row = view.voicemeeter;
  return (
    <Panel message={row.message}>
      <Hint>VoiceMeeter must be running on this PC before connecting.</Hint>
      {row.connected ? (
        <ConnectedCard mark="VM" name="VoiceMeeter Connected" line={row.version ? `Version ${row.version}` : null}>
          <DisconnectButton busy={row.disconnecting} onClick={() => void model.flows.voicemeeter.disconnect()}>
            Disconnect VoiceMeeter
          </DisconnectButton>
        </ConnectedCard>
      ) : (
        <div>
          <BusyButton busy={row.pending} busyLabel="Connecting..." onClick={() => void model.flows.voicemeeter.connect()}>
            Connect to VoiceMeeter
          </BusyButton>
        </div>
      )}
    </Panel>
  );
}

export function DiscordPanel({ model, view }: PanelProps) {
  const row = view.discord;
  return (
    <div className="flex flex-col gap-3">
      <Hint>Post messages to a Discord channel via a webhook URL. No OAuth required.</Hint>
      {row.connected ? (
        <ConnectedCard
          mark="D"
          style={SERVICE_COLOURS.discord}
          name="Webhook Configured"
          line={<span className="font-mono">{row.webhookUrl ? maskWebhookUrl(row.webhookUrl) : ''}</span>}
        >
          <BusyButton variant="outline" busy={row.testing} busyLabel="Sending..." onClick={() => void model.flows.discord.testWebhook()}>
            Test
          </BusyButton>
          <DisconnectButton busy={row.disconnecting} onClick={() => void model.flows.discord.disconnectWebhook()} />
        </ConnectedCard>
      ) : (
        <SubmitForm className="flex items-end gap-2" onSubmit={() => void model.flows.discord.saveWebhook()}>
          {/* Masked like the other secrets: the address carries the webhook's token. */}
          <Field
            className="flex-1"
            label="Webhook URL"
            type="password"
            inputMode="url"
            mono
            placeholder="https://discord.com/api/webhooks/123456789/abcdef..."
            value={row.input}
            onChange={(v) => model.setField('discord', 'input', v)}
          />
          <BusyButton type="submit" busy={row.saving} busyLabel="Saving..." disabled={row.input.trim() === ''}>
            Save Webhook
          </BusyButton>
        </SubmitForm>
      )}
      <MessageLine message={row.message} />
      <div className="border-t border-edge-subtle pt-3 flex flex-col gap-3">
        <p className="text-sm font-semibold text-white">Voice control</p>
        <Text>
          Mute/deafen your Discord voice channel and read live muted/deafened state on button labels. Requires the Discord desktop app running.
        </Text>
        {row.voiceConnected ? (
          <ConnectedCard mark="D" style={SERVICE_COLOURS.discord} name="Voice Connected">
            <DisconnectButton busy={row.voiceDisconnecting} onClick={() => void model.flows.discord.disconnectVoice()} />
          </ConnectedCard>
        ) : (
          <div>
            <BusyButton busy={row.voiceConnecting} busyLabel="Connecting..." onClick={() => void model.flows.discord.connectVoice()}>
              Connect to Discord
            </BusyButton>
          </div>
        )}
        <MessageLine message={row.voiceMessage} />
      </div>
    </div>
  );
}

export function GoveePanel({ model, view }: PanelProps) {
  const row = view.govee;
  return (
    <Panel message={row.message}>
      {row.connected ? (
        <ConnectedCard mark="G" style={SERVICE_COLOURS.govee} name="Govee Connected" line={goveeDevicesText(row.devices.length)}>
          <DisconnectButton busy={row.disconnecting} onClick={() => void model.flows.govee.disconnect()}>
            Disconnect Govee
          </DisconnectButton>
        </ConnectedCard>
      ) : (
        <>
          <Text>Connect your Govee account to control lights directly from any button.</Text>
          <SubmitForm onSubmit={() => void model.flows.govee.saveKey()}>
            <Field
              label="API Key"
              type="password"
              mono
              placeholder="Your Govee API key"
              value={row.keyInput}
              onChange={(v) => model.setField('govee', 'keyInput', v)}
            />
            <Hint>Find your key in the Govee Home app: Profile → About Us → Apply for API Key</Hint>
            <div>
              <BusyButton type="submit" busy={row.pending} busyLabel="Connecting..." disabled={row.keyInput.trim() === ''}>
                Save API Key
              </BusyButton>
            </div>
          </SubmitForm>
        </>
      )}
    </Panel>
  );
}

export function HuePanel({ model, view }: PanelProps) {
  const row = view.hue;
  if (row.connected) {
    return (
      <Panel message={row.message}>
        <ConnectedCard mark="H" style={SERVICE_COLOURS.hue} name="Bridge Connected" line={hueBridgeLine(row.bridgeIp, row.lightCount, row.groupCount)}>
          <DisconnectButton busy={row.disconnecting} onClick={() => void model.flows.hue.disconnect()}>
            Disconnect Hue
          </DisconnectButton>
        </ConnectedCard>
      </Panel>
    );
  }
  const pairing = row.pairingBridge !== null;
  return (
    <Panel message={row.message}>
      <Text>Connect to your Philips Hue bridge to control lights directly from any button. Your bridge must be on the same network.</Text>
      <div>
        <BusyButton busy={row.searching} busyLabel="Searching..." onClick={() => void model.flows.hue.discover()}>
          Discover Bridge
        </BusyButton>
      </div>
      {row.bridges.length > 0 && (
        <div className="flex flex-col gap-2">
          <p className="text-sm text-gray-300">{`${hueFoundText(row.bridges.length)}:`}</p>
          <ul className="flex flex-col gap-2">
            {row.bridges.map((bridge) => (
              <li key={bridge.id ?? bridge.ip} className="flex items-center gap-3 p-2 rounded-md bg-surface-sunken/60 border border-edge-subtle">
                <span className="font-mono text-sm">{bridge.ip}</span>
                {bridge.name && <span className="text-sm text-gray-400 truncate">{bridge.name}</span>}
                <span className="flex-1" />
                <BusyButton
                  busy={row.pairingBridge === bridge.ip}
                  busyLabel="Connecting..."
                  disabled={pairing && row.pairingBridge !== bridge.ip}
                  onClick={() => void model.flows.hue.pair(bridge.ip)}
                >
                  Connect
                </BusyButton>
              </li>
            ))}
          </ul>
          <Hint>Press the button on your Hue bridge before clicking Connect.</Hint>
        </div>
      )}
    </Panel>
  );
}
