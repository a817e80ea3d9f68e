// The GitHub form: issues, pull requests, branches and workflow runs of the
// button's repository, through the account connected in Settings. Issue, pull
// request and run numbers are numbers, or the empty text while cleared.
import { IntegrationPanel } from '../IntegrationPanel';
import { MERGE_METHODS, GITHUB_COMMANDS } from './developerCommands';
import { NumberField, SelectField, TextAreaField, TextField, bindFields, numberTextOf } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { RepositoryTargetPicker } from './RepositoryTargetPicker';

export function GitHubForm({ config, onChange, context }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);
  const orMain = (field: string) => (typeof config[field] === 'string' ? (config[field] as string) : 'main');
  const number = (field: string, label: string, placeholder: string, hint?: string) => (
    <NumberField
      label={label}
      value={numberTextOf(config, field)}
      onNumber={(n) => onChange({ [field]: n ?? '' })}
      min={1}
      placeholder={placeholder}
      hint={hint}
    />
  );

  const fields = (command: string) => {
    switch (command) {
      case 'create_issue':
        return (
          <>
            <TextField label="Title" value={text('title')} onText={set('title')} placeholder="Issue title" />
            <TextAreaField label="Body" rows={3} value={text('body')} onText={set('body')} placeholder="Issue body (optional)" />
          </>
        );
      case 'close_issue':
        return number('issueNumber', 'Issue Number', 'e.g. 42');
      case 'comment':
        return (
          <>
            {number('issueNumber', 'Issue / PR Number', 'e.g. 42')}
            <TextAreaField label="Comment" value={text('body')} onText={set('body')} placeholder="Comment text" />
          </>
        );
      case 'create_pr':
        return (
          <>
            <TextField label="Title" value={text('title')} onText={set('title')} placeholder="PR title" />
            <div className="grid grid-cols-2 gap-2">
              <TextField label="Head Branch" value={text('head')} onText={set('head')} placeholder="feature/my-branch" />
              <TextField label="Base Branch" value={text('base')} onText={set('base')} placeholder="main" />
            </div>
            <TextAreaField label="Description" value={text('body')} onText={set('body')} placeholder="PR description (optional)" />
          </>
        );
      case 'merge_pr':
        return (
          <>
            {number('prNumber', 'PR Number', 'e.g. 17')}
            <SelectField
              label="Merge Method"
              ariaLabel="Pull request merge method"
              value={text('mergeMethod') || 'merge'}
              options={MERGE_METHODS}
              onSelect={set('mergeMethod')}
            />
          </>
        );
      case 'create_branch':
        return (
          <>
            <TextField label="Branch Name" value={text('branch')} onText={set('branch')} placeholder="feature/my-new-branch" />
            <TextField label="From Branch" value={orMain('base')} onText={set('base')} placeholder="main" />
          </>
        );
      case 'trigger_workflow':
        return (
          <>
            <TextField label="Workflow" value={text('workflowId')} onText={set('workflowId')} placeholder="ci.yml or numeric ID" />
            <TextField label="Ref" value={orMain('ref')} onText={set('ref')} placeholder="main" hint="Branch, tag, or commit SHA to run the workflow on." />
          </>
        );
      case 'rerun_failed':
        return number('runId', 'Run ID', 'e.g. 8675309', 'Re-runs only the failed jobs in this workflow run.');
      case 'cancel_run':
        return number('runId', 'Run ID', 'e.g. 8675309', 'Cancels an in-progress workflow run.');
      default:
        return null;
    }
  };

  return (
    <IntegrationPanel
      type="github_action"
      name="GitHub"
      selectAriaLabel="GitHub action to perform"
      context={context}
      config={config}
      onChange={onChange}
      commandField="githubCommand"
      defaultCommand="create_issue"
      commands={GITHUB_COMMANDS}
    >
      {(command) => (
        <>
          {fields(command)}
          <RepositoryTargetPicker value={config} onChange={onChange} />
        </>
      )}
    </IntegrationPanel>
  );
}
