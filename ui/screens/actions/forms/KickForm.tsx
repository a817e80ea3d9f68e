// The Kick form: chat, channel and moderation commands of the connected account.
import type { ReactNode } from 'react';
import { IntegrationPanel } from '../IntegrationPanel';
import { CategorySearch } from './CategorySearch';
import { DestructiveBox, MessageField, Notice, NumberField, TextField, bindFields, numberOrZero, numberTextOf } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { KICK_COMMANDS, TITLE_PLACEHOLDER } from './liveCommands';

const MODERATION_NOTICE =
  'Requires moderation permission. If you connected Kick before this update, reconnect it in Settings to grant the new permission.';

export function KickForm({ config, onChange, context }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);
  const connected = !!context.connected.kick;

  const userId = <TextField label="User ID" value={text('userId')} onText={set('userId')} placeholder="Numeric Kick user ID" />;
  const reason = <TextField label="Reason" optional value={text('reason')} onText={set('reason')} />;
  const moderation = (fields: ReactNode, warning: string) => (
    <>
      {fields}
      <Notice>{MODERATION_NOTICE}</Notice>
      <DestructiveBox>{warning}</DestructiveBox>
    </>
  );

  const fields = (command: string) => {
    switch (command) {
      case 'send_chat_message':
        return (
          <>
            <MessageField value={text('message')} onText={set('message')} limit={500} placeholder='e.g. "Hello Kick chat!"' />
            <label className="flex items-center gap-2 text-[11px] text-gray-300">
              <input type="checkbox" checked={config.asBot === true} onChange={(e) => onChange({ asBot: e.target.checked })} />
              Send as bot account (instead of your user)
            </label>
          </>
        );
      case 'update_title':
        return <TextField label="New Title" value={text('title')} onText={set('title')} maxLength={140} placeholder={TITLE_PLACEHOLDER} />;
      case 'update_category':
        return <CategorySearch platform="kick" config={config} onChange={onChange} connected={connected} />;
      case 'delete_chat_message':
        return moderation(
          <TextField label="Message ID" value={text('messageId')} onText={set('messageId')} />,
          'This permanently deletes the chat message. This cannot be undone.',
        );
      case 'ban_user':
        return moderation(
          <>
            {userId}
            {reason}
          </>,
          'This permanently bans the user from your channel until you unban them.',
        );
      case 'timeout_user':
        return moderation(
          <>
            {userId}
            <NumberField
              label="Duration (minutes)"
              value={numberTextOf(config, 'durationMinutes', 10)}
              onNumber={(n) => onChange({ durationMinutes: numberOrZero(n) })}
              min={1}
              max={10080}
            />
            {reason}
          </>,
          'This temporarily bans the user from chat for the duration above (max 10080 minutes = 7 days).',
        );
      case 'unban_user':
        return moderation(userId, 'This lifts an active ban or timeout for the user.');
      default:
        return null;
    }
  };

  return (
    <IntegrationPanel
      type="kick_action"
      name="Kick"
      context={context}
      config={config}
      onChange={onChange}
      commandField="kickCommand"
      defaultCommand="send_chat_message"
      commands={KICK_COMMANDS}
    >
      {fields}
    </IntegrationPanel>
  );
}
