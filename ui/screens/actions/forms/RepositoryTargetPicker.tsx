// The repository of a Git, Lore or GitHub button: the global active one, or a
// registered one chosen for the button. A chosen repository that was removed
// since shows as missing, never as another.
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import type { ActionConfig } from '../../../core/actions/catalog';
import { useStores } from '../../../wiring/stores';
import { useStore } from '../../../wiring/useStore';
import { listedRepos, modeChange, repoName, repoTargetOf, type RepoMode } from './repositoryTarget';

export const MISSING_REPO = 'Missing repository';

export interface RepositoryTargetPickerProps {
  /** The configuration holding `repoMode` and `repoId`. */
  value: ActionConfig;
  /** Reports {repoMode, repoId}; a repoId of undefined removes the stored one. */
  onChange(target: ActionConfig): void;
}

function MissingLine() {
  return <p className="text-[11px] text-red-400">The repository chosen for this button is no longer registered. Choose another.</p>;
}

const MODES: readonly [RepoMode, string][] = [
  ['global', 'Global active'],
  ['specific', 'Specific repo'],
];

export function RepositoryTargetPicker({ value, onChange }: RepositoryTargetPickerProps) {
  const { repoStore } = useStores();
  const { repos, active } = useStore(repoStore, (s) => ({ repos: listedRepos(s.getRepos()), active: s.getActiveRepo() }));
  const target = repoTargetOf(value);
  const chosen = target.repoId ?? '';
  const missing = chosen !== '' && !repos.some((r) => r.id === chosen);

  return (
    <div role="group" aria-label="Target repository" className="flex flex-col gap-1.5">
      <span className="text-[11px] text-gray-400">Repository</span>
      <div role="radiogroup" aria-label="Repository targeting mode" className="flex gap-1">
        {MODES.map(([mode, label]) => (
          <button
            key={mode}
            type="button"
            role="radio"
            aria-checked={target.repoMode === mode}
            onClick={() => onChange(modeChange(mode, target, repos))}
            className={`flex-1 rounded px-2 py-1 text-xs ${target.repoMode === mode ? 'bg-accent text-white' : 'bg-[#3F3F46] text-gray-300 hover:bg-[#52525B]'}`}
          >
            {label}
          </button>
        ))}
      </div>
      {target.repoMode === 'global' ? (
        active ? (
          <p className="text-[11px] text-gray-400">
            Uses global active repo: <span className="text-gray-200">{repoName(active)}</span>
          </p>
        ) : (
          <p className="text-[11px] text-gray-500">No global active repo set. Configure one in Settings → Developer → Repositories.</p>
        )
      ) : repos.length === 0 ? (
        <>
          <p className="text-[11px] text-gray-500">No repositories registered yet. Add one in Settings → Developer → Repositories.</p>
          {missing && <MissingLine />}
        </>
      ) : (
        <>
          <select
            aria-label="Select target repository"
            value={chosen}
            onChange={(e) => onChange({ repoMode: 'specific', repoId: e.target.value })}
            className={ACTION_INPUT_CLASS}
          >
            <option value="" disabled>
              Select a repository…
            </option>
            {missing && (
              <option value={chosen} disabled>
                {MISSING_REPO}
              </option>
            )}
            {repos.map((r) => (
              <option key={r.id} value={r.id}>
                {repoName(r)}
              </option>
            ))}
          </select>
          {missing && <MissingLine />}
        </>
      )}
    </div>
  );
}
