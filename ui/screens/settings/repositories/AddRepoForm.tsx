// Registers a repository folder: a label and a path, typed or picked.
import { FolderOpen, Loader2, Plus } from 'lucide-react';
import { useId, useState } from 'react';
import { REPO_PATH_ABSOLUTE, REPO_PATH_NOT_ABSOLUTE } from '../../../../protocol';
import { NAME_MAX_LENGTH, tooLong } from '../../../core/records/textLimits';
import { errorText } from '../../../core/services/backendChannel';
import { LengthHint } from '../../../kit/LimitedTextField';
import { UiButton } from '../../../kit/UiButton';
import { FOLDER_PICKER_UNAVAILABLE } from '../folderPicker';
import { BusyButton } from '../integrations/parts';
import { folderName } from './folderName';

export interface AddRepoFormProps {
  onAdd: (repo: { label: string; path: string }) => Promise<void>;
  /** The native folder picker: the chosen folder, or null when cancelled. */
  pickFolder: (title: string) => Promise<string | null>;
}

const INPUT =
  'w-full px-3 py-2 rounded-md bg-surface-sunken border border-edge-subtle text-sm text-white placeholder:text-gray-500 focus:outline-none focus:border-accent';

export function AddRepoForm({ onAdd, pickFolder }: AddRepoFormProps) {
  const [label, setLabel] = useState('');
  const [path, setPath] = useState('');
  const [adding, setAdding] = useState(false);
  const [addError, setAddError] = useState<string | null>(null);
  const labelId = useId();
  const labelHintId = useId();
  const pathId = useId();
  const ready = label.trim() !== '' && !tooLong(label, NAME_MAX_LENGTH) && path.trim() !== '' && !adding;

  const browse = async () => {
    let picked: string | null;
    try {
      picked = await pickFolder('Select repository folder');
    } catch {
      setAddError(FOLDER_PICKER_UNAVAILABLE);
      return;
    }
    if (!picked) return;
    setPath(picked);
    setLabel((current) => (current === '' ? folderName(picked) : current));
  };

  const submit = async () => {
    if (!ready) return;
    // Refused here already, so a typed relative path is explained before anything is sent.
    if (!REPO_PATH_ABSOLUTE.test(path.trim())) {
      setAddError(REPO_PATH_NOT_ABSOLUTE);
      return;
    }
    setAdding(true);
    setAddError(null);
    try {
      await onAdd({ label: label.trim(), path: path.trim() });
      setLabel('');
      setPath('');
    } catch (err) {
      setAddError(errorText(err, 'Failed to add repository.'));
    } finally {
      setAdding(false);
    }
  };

  return (
    <form
      aria-label="Add a repository"
      className="flex flex-col gap-3 p-3 rounded-md border border-edge-subtle"
      onSubmit={(e) => {
        e.preventDefault();
        void submit();
      }}
    >
      <h4 className="text-sm font-semibold text-white">Add Repository</h4>
      <div className="flex flex-col gap-1">
        <label htmlFor={labelId} className="text-xs font-medium text-gray-400">
          Display label
        </label>
        <input
          id={labelId}
          aria-label="Repository display name"
          required
          value={label}
          onChange={(e) => setLabel(e.target.value)}
          placeholder="e.g. My Project"
          autoComplete="off"
          aria-invalid={tooLong(label, NAME_MAX_LENGTH)}
          aria-describedby={labelHintId}
          className={INPUT}
        />
        <LengthHint id={labelHintId} text={label} max={NAME_MAX_LENGTH} />
      </div>
      <div className="flex flex-col gap-1">
        <label htmlFor={pathId} className="text-xs font-medium text-gray-400">
          Folder path
        </label>
        <div className="flex gap-2">
          <input
            id={pathId}
            aria-label="Absolute path to the repository on disk"
            required
            value={path}
            onChange={(e) => setPath(e.target.value)}
            placeholder="C:\Code\my-project or /home/user/my-project"
            spellCheck={false}
            autoComplete="off"
            className={`${INPUT} font-mono`}
          />
          <UiButton
            variant="secondary"
            aria-label="Browse for a repository folder"
            onClick={() => void browse()}
            className="inline-flex items-center gap-1.5 text-sm"
          >
            <FolderOpen size={15} aria-hidden="true" /> Browse
          </UiButton>
        </div>
        <p className="text-xs text-gray-400">Paste the absolute path to the repository root folder.</p>
      </div>
      {addError && (
        <p role="alert" className="px-3 py-2 rounded-sm border border-red-500/40 bg-red-500/10 text-xs text-red-400">
          {addError}
        </p>
      )}
      <div>
        <BusyButton
          type="submit"
          aria-label="Add this repository to the registered list"
          disabled={!ready}
          className="inline-flex items-center gap-1.5"
        >
          {adding ? <Loader2 size={15} className="animate-spin" aria-hidden="true" /> : <Plus size={15} aria-hidden="true" />}
          {adding ? 'Adding…' : 'Add Repository'}
        </BusyButton>
      </div>
    </form>
  );
}
