// The Trovo form: chat, channel and moderation commands of the connected account.
import { IntegrationPanel } from '../IntegrationPanel';
import { CategorySearch } from './CategorySearch';
import { DestructiveBox, MessageField, Notice, TextField, bindFields } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { TITLE_PLACEHOLDER, TROVO_COMMANDS, TROVO_PRESETS } from './liveCommands';

export function TrovoForm({ config, onChange, context }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);
  const connected = !!context.connected.trovo;

  const fields = (command: string) => {
    switch (command) {
      case 'send_chat_message':
        return <MessageField value={text('message')} onText={set('message')} limit={500} placeholder='e.g. "Hello Trovo chat!"' />;
      case 'update_title':
        return <TextField label="New Title" value={text('title')} onText={set('title')} maxLength={140} placeholder={TITLE_PLACEHOLDER} />;
      case 'update_category':
        return <CategorySearch platform="trovo" config={config} onChange={onChange} connected={connected} />;
      case 'chat_command':
        return (
          <>
            <TextField
              label="Command"
              ariaLabel="Trovo chat command"
              value={text('command')}
              onText={set('command')}
              placeholder="e.g. ban someUser 600"
              mono
            />
            <p className="text-[10px] text-gray-500">Presets fill the command — replace the placeholder name/number, then save.</p>
            <div className="flex flex-wrap gap-1">
              {TROVO_PRESETS.map((preset) => (
                <button
                  key={preset.label}
                  type="button"
                  aria-label={`Preset: ${preset.label}`}
                  onClick={() => onChange({ command: preset.command })}
                  className="rounded border border-[#52525B] px-2 py-0.5 text-[11px] text-gray-200 hover:border-accent"
                >
                  {preset.label}
                </button>
              ))}
            </div>
            <Notice>Requires the chat-management permission. If you connected Trovo before this update, reconnect it in Settings to grant it.</Notice>
            <DestructiveBox>Moderation commands like ban, timeout, and clear take effect immediately and may be irreversible.</DestructiveBox>
          </>
        );
      default:
        return null;
    }
  };

  return (
    <IntegrationPanel
      type="trovo_action"
      name="Trovo"
      context={context}
      config={config}
      onChange={onChange}
      commandField="trovoCommand"
      defaultCommand="send_chat_message"
      commands={TROVO_COMMANDS}
    >
      {fields}
    </IntegrationPanel>
  );
}
