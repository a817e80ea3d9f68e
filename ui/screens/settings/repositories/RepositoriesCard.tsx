// The registered repositories that the Git, Lore and GitHub actions work on,
// and the global active one.
import { ChevronDown, GitBranch, Loader2 } from 'lucide-react';
import { useEffect, useId, useState } from 'react';
import { useStores } from '../../../wiring/stores';
import { useStore } from '../../../wiring/useStore';
import { errorText } from '../../../core/services/backendChannel';
import { pickFolder } from '../../../core/shell/dialog';
import { FailureBoundary, FailureNote } from '../../../kit/FailureBoundary';
import { AddRepoForm } from './AddRepoForm';
import { RepoCard } from './RepoCard';

export function RepositoriesCard() {
  const { repoStore } = useStores();
  const repos = useStore(repoStore, (s) => s.getRepos());
  const activeRepoId = useStore(repoStore, (s) => s.getActiveRepoId());
  const activeRepo = repos.find((r) => r.id === activeRepoId) ?? null;
  const [open, setOpen] = useState(true);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const bodyId = useId();
  const listId = useId();

  useEffect(() => {
    let live = true;
    repoStore
      .loadRepos()
      .catch((err: unknown) => {
        if (live) setLoadError(errorText(err, 'Failed to load repositories.'));
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [repoStore]);

  return (
    <div className="rounded-md border border-edge-subtle bg-surface-sunken/30">
      <button
        type="button"
        aria-expanded={open}
        aria-controls={bodyId}
        onClick={() => setOpen((o) => !o)}
        className="w-full flex items-center gap-2 px-3 py-2 text-left"
      >
        <ChevronDown size={15} className={`shrink-0 text-gray-400 transition-transform ${open ? '' : '-rotate-90'}`} />
        <GitBranch size={15} className="shrink-0 text-accent" aria-hidden="true" />
        <span className="text-xs font-semibold uppercase tracking-wider text-accent">Repositories</span>
        <span className="px-1.5 py-0.5 rounded-full bg-surface-sunken text-[0.7rem] text-gray-300">{repos.length}</span>
        <span className="flex-1" />
        {activeRepo && (
          <span className="flex items-center gap-1.5 min-w-0 text-xs text-gray-300">
            <span className="w-2 h-2 rounded-full shrink-0 bg-green-500" />
            <span className="truncate" title={`${activeRepo.label} active`}>{`${activeRepo.label} active`}</span>
          </span>
        )}
      </button>
      {open && (
        <div id={bodyId} className="px-3 pb-3 flex flex-col gap-3">
          <p className="text-xs text-gray-400">
            Register local repositories for VCS and GitHub actions to target. The global active repo is used by buttons set to &quot;Use global
            active repo&quot; — you can switch it here without re-editing each button.
          </p>
          {loading && (
            <p role="status" className="flex items-center gap-2 text-sm text-gray-400">
              <Loader2 size={14} className="animate-spin" aria-hidden="true" /> Loading repositories…
            </p>
          )}
          {loadError && !loading && (
            <p role="alert" className="px-3 py-2 rounded-sm border border-red-500/40 bg-red-500/10 text-sm text-red-400">
              {loadError}
            </p>
          )}
          {!loading && repos.length > 0 && (
            <>
              <span id={listId} className="sr-only">
                Registered repositories
              </span>
              <ul aria-labelledby={listId} className="grid grid-cols-1 md:grid-cols-2 gap-2">
                {repos.map((repo) => (
                  <FailureBoundary
                    key={repo.id}
                    what="This repository"
                    resetKey={repo}
                    fallback={(failure) => (
                      <li>
                        <FailureNote {...failure} />
                      </li>
                    )}
                  >
                    <RepoCard
                      repo={repo}
                      isActive={repo.id === activeRepoId}
                      onSetActive={(id) => repoStore.setActiveRepo(id)}
                      onRemove={(id) => repoStore.removeRepo(id)}
                    />
                  </FailureBoundary>
                ))}
              </ul>
            </>
          )}
          {!loading && repos.length === 0 && !loadError && <p className="text-sm text-gray-400">No repositories registered yet. Add one below.</p>}
          <AddRepoForm onAdd={(repo) => repoStore.addRepo(repo)} pickFolder={pickFolder} />
        </div>
      )}
    </div>
  );
}
