// A program to start, picked with the shell's file dialog or typed. Outside
// the shell, or where its dialog cannot open, the browser's prompt asks instead.
import { useId } from 'react';
import { FolderOpen } from 'lucide-react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { pickFile } from '../../../core/shell/dialog';
import { Field, textOf } from './formParts';
import type { ActionFormProps } from './formProps';

const FILTERS = [
  { name: 'Executables', extensions: ['exe', 'bat', 'cmd', 'ps1', 'lnk', 'msi'] },
  { name: 'All Files', extensions: ['*'] },
];

export function AppLaunchForm({ config, onChange }: ActionFormProps) {
  const uid = useId();
  const browse = async () => {
    let path: string | null;
    try {
      path = await pickFile('Select application', FILTERS);
    } catch {
      path = window.prompt('Enter the application path:');
    }
    if (path) onChange({ ...config, path });
  };
  return (
    <div className="flex flex-col gap-3">
      <Field label="Application Path" htmlFor={`${uid}-app-launch-path`}>
        <div className="flex gap-1.5">
          <input
            id={`${uid}-app-launch-path`}
            type="text"
            value={textOf(config.path)}
            placeholder="C:\Program Files\App\app.exe"
            onChange={(e) => onChange({ ...config, path: e.target.value })}
            className={`${ACTION_INPUT_CLASS} font-mono`}
          />
          <button
            type="button"
            title="Browse for file"
            aria-label="Browse for file"
            onClick={() => void browse()}
            className="shrink-0 rounded border border-[#52525B] px-2 text-gray-300 hover:border-accent"
          >
            <FolderOpen size={14} aria-hidden="true" />
          </button>
        </div>
      </Field>
      <Field label="Arguments (optional)" htmlFor={`${uid}-app-launch-args`}>
        <input
          id={`${uid}-app-launch-args`}
          type="text"
          value={textOf(config.args)}
          placeholder="--flag value"
          onChange={(e) => onChange({ ...config, args: e.target.value })}
          className={`${ACTION_INPUT_CLASS} font-mono`}
        />
      </Field>
    </div>
  );
}
