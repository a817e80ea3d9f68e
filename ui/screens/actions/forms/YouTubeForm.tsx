// The YouTube form: live chat, stream and moderation commands of the connected
// channel. YouTube buttons cannot be made any more; existing ones keep this form.
import { IntegrationPanel } from '../IntegrationPanel';
import { DestructiveBox, Hint, MessageField, NumberField, TextField, bindFields, numberOrZero, numberTextOf } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { TITLE_PLACEHOLDER, YOUTUBE_COMMANDS } from './liveCommands';
import { YouTubeCategoryPicker } from './YouTubeCategoryPicker';

const LIVE = 'Live stream must be active';

export function YouTubeForm({ config, onChange, context }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);
  const connected = !!context.connected.youtube;
  const seconds = (label: string, fallback: number) => (
    <NumberField
      label={label}
      value={numberTextOf(config, 'durationSeconds', fallback)}
      onNumber={(n) => onChange({ durationSeconds: numberOrZero(n) })}
      min={1}
    />
  );
  const moderatorField = (
    <TextField label="Moderator Channel ID" value={text('channelId')} onText={set('channelId')} placeholder='e.g. "UC..."' />
  );

  const fields = (command: string) => {
    switch (command) {
      case 'send_live_chat':
        return (
          <>
            <MessageField value={text('message')} onText={set('message')} limit={200} placeholder='e.g. "Welcome everyone!"' />
            <Hint>{LIVE}</Hint>
          </>
        );
      case 'end_live_stream':
        return <DestructiveBox>This will immediately end your live stream. This cannot be undone.</DestructiveBox>;
      case 'update_title':
        return <TextField label="New Title" value={text('title')} onText={set('title')} maxLength={100} placeholder={TITLE_PLACEHOLDER} hint={LIVE} />;
      case 'update_category':
        return (
          <>
            <YouTubeCategoryPicker config={config} onChange={onChange} connected={connected} />
            <Hint>{LIVE}</Hint>
          </>
        );
      case 'delete_chat_message':
        return (
          <>
            <TextField label="Message ID" value={text('messageId')} onText={set('messageId')} placeholder='e.g. "LCC.Ch..."' />
            <DestructiveBox>This permanently deletes the chat message. This cannot be undone.</DestructiveBox>
          </>
        );
      case 'timeout_user':
        return (
          <>
            <TextField label="User Channel ID" value={text('userChannelId')} onText={set('userChannelId')} placeholder='e.g. "UCxxxxxx..."' />
            {seconds('Duration (seconds)', 600)}
            <DestructiveBox>This temporarily bans the user from your live chat for the duration above.</DestructiveBox>
          </>
        );
      case 'add_moderator':
        return (
          <>
            {moderatorField}
            <Hint>{LIVE}</Hint>
          </>
        );
      case 'remove_moderator':
        return (
          <>
            {moderatorField}
            <Hint>Looks up the moderator by channel ID among your current live-chat moderators.</Hint>
            <Hint>{LIVE}</Hint>
          </>
        );
      case 'insert_ad_break':
        return (
          <>
            {seconds('Ad Duration (seconds)', 30)}
            <DestructiveBox>
              Inserts an ad break shown to all your live viewers. Requires a monetized channel (YouTube Partner Program); the API errors otherwise.
            </DestructiveBox>
          </>
        );
      default:
        return null;
    }
  };

  return (
    <IntegrationPanel
      type="youtube_action"
      name="YouTube"
      context={context}
      config={config}
      onChange={onChange}
      commandField="youtubeCommand"
      defaultCommand="send_live_chat"
      commands={YOUTUBE_COMMANDS}
    >
      {fields}
    </IntegrationPanel>
  );
}
