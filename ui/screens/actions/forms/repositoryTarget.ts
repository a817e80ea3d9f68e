// Which repository a Git, Lore or GitHub button works in: the global active
// one, or one chosen for the button, which must be one registered now.
import type { ActionConfig } from '../../../core/actions/catalog';
import type { Repo } from '../../../core/records/Repo';

export type RepoMode = 'global' | 'specific';

export interface RepoTarget {
  repoMode: RepoMode;
  /** Only in specific mode: the chosen repository, or null when none could be. */
  repoId?: string | null;
}

/** The target a configuration holds ("global" unless it says "specific"). */
export function repoTargetOf(config: ActionConfig): RepoTarget {
  if (config.repoMode !== 'specific') return { repoMode: 'global' };
  return { repoMode: 'specific', repoId: typeof config.repoId === 'string' ? config.repoId : null };
}

/** The registered repositories that can be shown: those with a text id. */
export function listedRepos(repos: readonly unknown[]): Repo[] {
  return repos.filter((r): r is Repo => !!r && typeof r === 'object' && typeof (r as Repo).id === 'string' && (r as Repo).id !== '');
}

/** A repository as the picker names it: its label, and its GitHub slug in parentheses. */
export function repoName(repo: Repo): string {
  const label = typeof repo.label === 'string' && repo.label !== '' ? repo.label : typeof repo.path === 'string' ? repo.path : repo.id;
  return typeof repo.githubSlug === 'string' && repo.githubSlug !== '' ? `${label} (${repo.githubSlug})` : label;
}

/**
 * What switching the mode reports. Global drops the chosen id (reported as
 * undefined, which removes it); specific keeps a chosen id that is still
 * registered, else takes the first registered repository, else null.
 */
export function modeChange(mode: RepoMode, current: RepoTarget, repos: readonly Repo[]): ActionConfig {
  if (mode === 'global') return { repoMode: 'global', repoId: undefined };
  const kept = current.repoId && repos.some((r) => r.id === current.repoId) ? current.repoId : null;
  return { repoMode: 'specific', repoId: kept ?? repos[0]?.id ?? null };
}
