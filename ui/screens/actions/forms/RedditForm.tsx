// The Reddit form: a text or link post to a subreddit. Reddit buttons cannot be
// made any more; existing ones keep this form.
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { IntegrationPanel } from '../IntegrationPanel';
import { Hint, TextAreaField, TextField, bindFields } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { REDDIT_COMMANDS, subredditName } from './mediaCommands';

export function RedditForm({ config, onChange, context }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);

  const fields = (command: string) => (
    <>
      <div className="flex flex-col gap-1">
        <label className="flex flex-col gap-1 text-[11px] text-gray-400">
          Subreddit
          <span className="relative flex items-center">
            <span className="pointer-events-none absolute left-2 text-xs text-gray-400" aria-hidden="true">
              r/
            </span>
            <input
              aria-label="Subreddit"
              value={text('subreddit')}
              placeholder="gaming"
              onChange={(e) => onChange({ subreddit: subredditName(e.target.value) })}
              style={{ paddingLeft: '1.5rem' }}
              className={ACTION_INPUT_CLASS}
            />
          </span>
        </label>
        <Hint>No r/ prefix needed</Hint>
      </div>
      <TextField label="Post Title" value={text('title')} onText={set('title')} maxLength={300} placeholder='e.g. "Check out my stream!"' />
      {command === 'submit_link' ? (
        <TextField label="URL" type="url" value={text('url')} onText={set('url')} placeholder="https://example.com" />
      ) : (
        <TextAreaField label="Text" optional rows={3} value={text('text')} onText={set('text')} placeholder="Post body text..." />
      )}
    </>
  );

  return (
    <IntegrationPanel
      type="reddit_action"
      name="Reddit"
      context={context}
      config={config}
      onChange={onChange}
      commandField="redditCommand"
      defaultCommand="submit_post"
      commands={REDDIT_COMMANDS}
    >
      {fields}
    </IntegrationPanel>
  );
}
