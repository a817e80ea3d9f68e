// The Discord form: messages through the webhook set in Settings, and voice
// control through the Discord desktop app. Each command's hint speaks of the
// connection that command needs.
import { DISCORD_VOICE_HINT, DISCORD_WEBHOOK_HINT } from '../../../core/integrations/discord';
import { IntegrationPanel, SettingsHintBox } from '../IntegrationPanel';
import { MessageField, TextField, bindFields } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { DISCORD_COMMANDS } from './mediaCommands';

const WEBHOOK_COMMANDS = new Set(DISCORD_COMMANDS.filter((c) => c.group === 'Webhook').map((c) => c.value));

function OnOff({ label, on, onSet }: { label: string; on: boolean; onSet(on: boolean): void }) {
  const button = (value: boolean, text: string) => (
    <button
      type="button"
      aria-pressed={on === value}
      onClick={() => onSet(value)}
      className={`flex-1 rounded px-2 py-1 text-xs ${on === value ? 'bg-accent text-white' : 'bg-[#3F3F46] text-gray-300 hover:bg-[#52525B]'}`}
    >
      {text}
    </button>
  );
  return (
    <div className="flex flex-col gap-1" role="group" aria-label={label}>
      <span className="text-[11px] text-gray-400">{label}</span>
      <div className="flex gap-2">
        {button(true, 'On')}
        {button(false, 'Off')}
      </div>
    </div>
  );
}

export function DiscordForm({ config, onChange, context }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);
  const webhook = !!context.connected.discord;
  const voice = !!context.connected.discordVoice;

  const fields = (command: string) => {
    const webhookCommand = WEBHOOK_COMMANDS.has(command);
    const hint = webhookCommand ? (webhook ? null : DISCORD_WEBHOOK_HINT) : voice ? null : DISCORD_VOICE_HINT;
    let own = null;
    switch (command) {
      case 'send_message':
        own = <MessageField value={text('message')} onText={set('message')} limit={2000} rows={3} placeholder='e.g. "Stream is live!"' />;
        break;
      case 'send_announcement':
        own = (
          <>
            <TextField label="Title" optional value={text('title')} onText={set('title')} maxLength={256} placeholder='e.g. "Stream Update"' />
            <MessageField value={text('message')} onText={set('message')} limit={2000} rows={3} placeholder='e.g. "Going live in 5 minutes!"' />
          </>
        );
        break;
      case 'set_mute':
      case 'set_deafen':
        own = <OnOff label={command === 'set_mute' ? 'Mute State' : 'Deafen State'} on={config.on !== false} onSet={(on) => onChange({ on })} />;
        break;
    }
    return (
      <>
        {hint && <SettingsHintBox hint={hint} />}
        {own}
      </>
    );
  };

  return (
    <IntegrationPanel
      type="discord_action"
      name="Discord"
      context={context}
      config={config}
      onChange={onChange}
      commandField="discordCommand"
      defaultCommand="send_message"
      commands={DISCORD_COMMANDS}
      ownHints
    >
      {fields}
    </IntegrationPanel>
  );
}
