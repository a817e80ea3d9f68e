// One registered repository: make it the global active one, or remove it.
import { Loader2, Star, StarOff, Trash2 } from 'lucide-react';
import { useState } from 'react';
import type { Repo } from '../../../core/records/Repo';

export interface RepoCardProps {
  repo: Repo;
  isActive: boolean;
  onSetActive: (id: string) => Promise<void>;
  onRemove: (id: string) => Promise<void>;
}

const ACTION = 'inline-flex items-center gap-1.5 px-2 py-1 rounded-sm text-xs transition-colors disabled:opacity-50 disabled:cursor-not-allowed';

export function RepoCard({ repo, isActive, onSetActive, onRemove }: RepoCardProps) {
  const [activating, setActivating] = useState(false);
  const [removing, setRemoving] = useState(false);

  // A failure leaves the list as it was; the flag clears either way.
  const run = async (flag: (on: boolean) => void, busy: boolean, work: () => Promise<void>) => {
    if (busy) return;
    flag(true);
    try {
      await work();
    } catch {
      // nothing to show: the card stays as it is
    } finally {
      flag(false);
    }
  };

  return (
    <li
      className={`relative flex flex-col gap-1 p-3 rounded-md border ${isActive ? 'border-accent/60 bg-accent/10' : 'border-edge-subtle bg-surface-sunken/60'}`}
    >
      {isActive && (
        <span
          aria-label="This is the global active repository"
          className="absolute top-2 right-2 inline-flex items-center gap-1 px-1.5 py-0.5 rounded-full bg-accent text-[0.7rem] text-white"
        >
          <Star size={11} aria-hidden="true" /> Active
        </span>
      )}
      <p className="text-sm font-semibold text-white truncate pr-16" title={repo.label}>
        {repo.label}
      </p>
      {repo.githubSlug && (
        <p className="text-xs text-gray-400 truncate" title={repo.githubSlug}>
          {repo.githubSlug}
        </p>
      )}
      <p className="text-xs font-mono text-gray-400 truncate" title={repo.path}>
        {repo.path}
      </p>
      <div className="flex items-center gap-2 pt-1">
        {!isActive && (
          <button
            type="button"
            aria-label={`Set ${repo.label} as the global active repository`}
            disabled={activating}
            onClick={() => void run(setActivating, activating, () => onSetActive(repo.id))}
            className={`${ACTION} text-gray-300 hover:bg-surface-hover hover:text-white`}
          >
            {activating ? <Loader2 size={13} className="animate-spin" /> : <StarOff size={13} />}
            Set active
          </button>
        )}
        <span className="flex-1" />
        <button
          type="button"
          aria-label={`Remove repository ${repo.label}`}
          disabled={removing}
          onClick={() => void run(setRemoving, removing, () => onRemove(repo.id))}
          className={`${ACTION} text-red-400 hover:bg-red-500/10`}
        >
          {removing ? <Loader2 size={13} className="animate-spin" /> : <Trash2 size={13} />}
          Remove
        </button>
      </div>
    </li>
  );
}
