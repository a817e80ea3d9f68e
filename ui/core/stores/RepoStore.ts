import type { RequestAck, RequestPayload } from '../../../protocol';
import type { Repo } from '../records/Repo';
import { ackError, defaultChannel, type CommandAck, type CommandChannel } from '../services/backendChannel';

type RepoRequest = 'repos:list' | 'repos:add' | 'repos:remove' | 'repos:set-active';
import { StoreBase } from './StoreBase';
import { browserStorage } from '../browserStorage';

export const REPOS_KEY = 'repoStore_repos';
export const ACTIVE_REPO_KEY = 'repoStore_activeRepoId';

export class RepoStore extends StoreBase {
  repos: Repo[] = [];
  activeRepoId: string | null = null;

  constructor(
    private readonly channel: CommandChannel = defaultChannel,
    private readonly storage: () => Storage | null = browserStorage,
  ) {
    super();
  }

  getRepos(): Repo[] {
    return [...this.repos];
  }

  getActiveRepoId(): string | null {
    return this.activeRepoId;
  }

  getActiveRepo(): Repo | null {
    return this.repos.find((r) => r.id === this.activeRepoId) ?? null;
  }

  async loadRepos(): Promise<void> {
    const ack = await this.request('repos:list', {}, 'Failed to load repositories.');
    this.repos = Array.isArray(ack.repos) ? ack.repos : [];
    if ('activeRepoId' in ack) this.activeRepoId = ack.activeRepoId ?? null;
    this.save();
    this.emit('change');
  }

  async addRepo(repo: { label: string; path: string }): Promise<void> {
    const ack = await this.request('repos:add', { label: repo.label, path: repo.path }, 'Failed to add repository.');
    const added = ack.repo;
    if (!added) return;
    this.repos = [...this.repos, added];
    if (this.activeRepoId === null) this.activeRepoId = added.id;
    this.save();
    this.emit('change');
  }

  async removeRepo(id: string): Promise<void> {
    await this.request('repos:remove', { id }, 'Failed to remove repository.');
    this.repos = this.repos.filter((r) => r.id !== id);
    if (this.activeRepoId === id) this.activeRepoId = this.repos[0]?.id ?? null;
    this.save();
    this.emit('change');
  }

  async setActiveRepo(id: string): Promise<void> {
    await this.request('repos:set-active', { id }, 'Failed to set active repository.');
    this.activeRepoId = id;
    this.save();
    this.emit('change');
  }

  /** An acknowledgement that says it failed is a failure, even without a reason. */
  private async request<E extends RepoRequest>(event: E, payload: RequestPayload<E>, fallback: string): Promise<RequestAck<E>> {
    const ack: RequestAck<E> = (await this.channel.sendCommand<RepoRequest>(event, payload)) ?? {};
    if (ack.success === false) throw ackError(ack.error || fallback, ack as CommandAck);
    return ack;
  }

  private save(): void {
    try {
      const storage = this.storage();
      storage?.setItem(REPOS_KEY, JSON.stringify(this.repos));
      storage?.setItem(ACTIVE_REPO_KEY, JSON.stringify(this.activeRepoId));
    } catch {
      // Storage full or unavailable: the in-memory list still holds.
    }
  }

  /** Takes the list and the active id from the local mirror; `initStores` does this before the first load. */
  restore(): void {
    const storage = this.storage();
    if (!storage) return;
    try {
      const repos = storage.getItem(REPOS_KEY);
      if (repos !== null) {
        const parsed = JSON.parse(repos);
        if (Array.isArray(parsed)) this.repos = parsed;
      }
    } catch {
      // Unreadable mirror: keep the list as it is.
    }
    try {
      const active = storage.getItem(ACTIVE_REPO_KEY);
      if (active !== null) {
        const parsed = JSON.parse(active);
        if (typeof parsed === 'string' || parsed === null) this.activeRepoId = parsed;
      }
    } catch {
      // Unreadable mirror: keep the id as it is.
    }
  }
}

export const repoStore = new RepoStore();
