// The Twitch form: chat, stream and channel commands of the connected account.
import { IntegrationPanel } from '../IntegrationPanel';
import { MessageField, NumberField, SelectField, TextAreaField, TextField, bindFields, numberOrZero, numberTextOf } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { ANNOUNCEMENT_COLORS, COMMERCIAL_LENGTHS, TITLE_PLACEHOLDER, TWITCH_COMMANDS, twitchLogin } from './liveCommands';

const COLOR_OPTIONS = ANNOUNCEMENT_COLORS.map((c) => ({ value: c, label: c.charAt(0).toUpperCase() + c.slice(1) }));
const LENGTH_OPTIONS = COMMERCIAL_LENGTHS.map((l) => ({ value: String(l), label: `${l} seconds` }));

export function TwitchForm({ config, onChange, context }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);

  const fields = (command: string) => {
    switch (command) {
      case 'send_chat_message':
        return <MessageField value={text('message')} onText={set('message')} limit={500} placeholder='e.g. "PogChamp Clip it!"' />;
      case 'announce': {
        const color = text('color') || 'primary';
        return (
          <>
            <MessageField value={text('message')} onText={set('message')} limit={500} placeholder='e.g. "Stream starting soon!"' />
            <SelectField label="Color" value={color} options={COLOR_OPTIONS} onSelect={set('color')} />
          </>
        );
      }
      case 'create_marker':
        return (
          <TextField
            label="Description"
            optional
            value={text('description')}
            onText={set('description')}
            maxLength={140}
            placeholder='e.g. "Best moment"'
            hint="Stream must be live"
          />
        );
      case 'start_commercial': {
        const length = typeof config.length === 'number' ? config.length : 30;
        return (
          <SelectField
            label="Length"
            value={String(length)}
            options={LENGTH_OPTIONS}
            onSelect={(v) => onChange({ length: Number(v) })}
            hint="Requires Affiliate or Partner status"
          />
        );
      }
      case 'shoutout':
        return (
          <TextField
            label="Target Username"
            value={text('toUserLogin')}
            onText={(v) => onChange({ toUserLogin: twitchLogin(v) })}
            placeholder='e.g. "ninja"'
            hint="Twitch username (without @)"
          />
        );
      case 'update_title':
        return <TextField label="New Title" value={text('title')} onText={set('title')} maxLength={140} placeholder={TITLE_PLACEHOLDER} />;
      case 'update_game':
        return <TextField label="Category / Game Name" value={text('gameName')} onText={set('gameName')} placeholder='e.g. "Elden Ring"' />;
      case 'create_poll':
        return (
          <>
            <TextField label="Poll Title" value={text('title')} onText={set('title')} maxLength={60} placeholder='e.g. "What game next?"' />
            <TextAreaField
              label="Choices"
              mark="(comma-separated)"
              rows={2}
              value={text('choices')}
              onText={set('choices')}
              placeholder='e.g. "Option 1, Option 2, Option 3"'
              hint="2–5 choices. Each option separated by a comma."
            />
            <NumberField
              label="Duration (seconds)"
              value={numberTextOf(config, 'durationSeconds', 60)}
              onNumber={(n) => onChange({ durationSeconds: numberOrZero(n) })}
              min={15}
              max={1800}
              step={15}
              hint="15–1800 seconds (default 60)"
            />
          </>
        );
      default:
        return null;
    }
  };

  return (
    <IntegrationPanel
      type="twitch_action"
      name="Twitch"
      context={context}
      config={config}
      onChange={onChange}
      commandField="twitchCommand"
      defaultCommand="send_chat_message"
      commands={TWITCH_COMMANDS}
    >
      {fields}
    </IntegrationPanel>
  );
}
