// A folder the button opens in the file manager. "Test" asks the shell to show
// it there; when it cannot (not an absolute path of an existing folder), the
// reason is shown under the field rather than swallowed. A plain browser has
// no means to open a local folder, so it offers no "Test".
import { FolderSearch } from 'lucide-react';
import { useId, useState } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { errorText } from '../../../core/services/backendChannel';
import { isInShell, openFolder } from '../../../core/shell';
import { pickFolder } from '../../../core/shell/dialog';
import { Field, Hint, textOf } from './formParts';
import type { ActionFormProps } from './formProps';

export function OpenFolderForm({ config, onChange }: ActionFormProps) {
  const uid = useId();
  const folderPath = textOf(config.folderPath);
  const [failure, setFailure] = useState<string | null>(null);

  const browse = async () => {
    try {
      const picked = await pickFolder('Select folder');
      if (picked) onChange({ ...config, folderPath: picked });
    } catch {
      // A dialog that cannot open changes nothing.
    }
  };
  const test = async () => {
    setFailure(null);
    try {
      await openFolder(folderPath);
    } catch (err) {
      console.error('Failed to open folder:', err);
      setFailure(`Could not open the folder: ${errorText(err, 'the shell refused')}`);
    }
  };

  return (
    <div className="flex flex-col gap-2">
      <Field label="Folder Path" htmlFor={`${uid}-open-folder-path`}>
        <div className="flex gap-1.5">
          <input
            id={`${uid}-open-folder-path`}
            aria-label="Folder path"
            type="text"
            value={folderPath}
            placeholder="C:\Users\..."
            onChange={(e) => {
              setFailure(null);
              onChange({ ...config, folderPath: e.target.value });
            }}
            className={ACTION_INPUT_CLASS}
          />
          <button
            type="button"
            aria-label="Browse for folder"
            onClick={() => void browse()}
            className="flex shrink-0 items-center gap-1 rounded border border-[#52525B] px-2 text-xs text-gray-200 hover:border-accent"
          >
            <FolderSearch size={14} aria-hidden="true" />
            Browse
          </button>
          {isInShell() && (
            <button
              type="button"
              aria-label="Test open folder"
              disabled={folderPath.trim() === ''}
              onClick={() => void test()}
              className="shrink-0 rounded border border-[#52525B] px-2 text-xs text-gray-200 hover:border-accent disabled:cursor-not-allowed disabled:opacity-40"
            >
              Test
            </button>
          )}
        </div>
      </Field>
      {failure && (
        <p role="alert" className="text-[11px] text-red-400">
          {failure}
        </p>
      )}
      <Hint>Opens this folder in your file manager when pressed.</Hint>
    </div>
  );
}
