// The Bluesky form: a post, with or without a link. Bluesky buttons cannot be
// made any more; existing ones keep this form.
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { IntegrationPanel } from '../IntegrationPanel';
import { TextField, bindFields } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { BLUESKY_COMMANDS } from './mediaCommands';

const LIMIT = 300;
const NEAR_LIMIT = 280;

export function BlueskyForm({ config, onChange, context }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);
  const post = text('text');
  const near = post.length > NEAR_LIMIT;
  const counterTone = post.length >= LIMIT ? 'text-red-400' : near ? 'text-accent' : 'text-gray-500';

  const fields = (command: string) => (
    <>
      <div className="flex flex-col gap-1">
        <label className="flex flex-col gap-1 text-[11px] text-gray-400">
          Text
          <textarea
            rows={3}
            maxLength={LIMIT}
            value={post}
            placeholder="What's on your mind?"
            onChange={(e) => onChange({ text: e.target.value })}
            className={`${ACTION_INPUT_CLASS} resize-none${near ? ' border-accent' : ''}`}
          />
        </label>
        <span className={`self-end text-[10px] ${counterTone}`} data-testid="bluesky-counter">
          {post.length}/{LIMIT}
        </span>
      </div>
      {command === 'post_with_link' && <TextField label="URL" type="url" value={text('url')} onText={set('url')} placeholder="https://example.com" />}
    </>
  );

  return (
    <IntegrationPanel
      type="bluesky_action"
      name="Bluesky"
      context={context}
      config={config}
      onChange={onChange}
      commandField="blueskyCommand"
      defaultCommand="post"
      commands={BLUESKY_COMMANDS}
    >
      {fields}
    </IntegrationPanel>
  );
}
