// The live category search of the Kick and Trovo forms, without React: typing
// waits 300 ms before it searches, the same trimmed query is not sent twice in
// a row, the first search (the platform's usual categories, an empty query) goes
// out as soon as the platform is connected, and only the answer to the newest
// query is shown: an older one that arrives late is dropped.
import type { StreamCategory } from '../../../../protocol';
import { errorText, type CommandAck } from '../../../core/services/backendChannel';

export const SEARCH_DEBOUNCE_MS = 300;
export const MAX_RESULTS = 20;
const SEARCH_FAILED = 'Search failed';

export interface CategorySearchState {
  results: StreamCategory[];
  searching: boolean;
  error: string | null;
}

export type SearchRequest = (query: string) => Promise<CommandAck>;

/** The categories of an answer that are records with an id and a name; the rest are skipped. */
export function categoriesOf(value: unknown): StreamCategory[] {
  if (!Array.isArray(value)) return [];
  const out: StreamCategory[] = [];
  for (const entry of value) {
    if (!entry || typeof entry !== 'object') continue;
    const { id, name, thumbnail } = entry as Record<string, unknown>;
    if ((typeof id !== 'string' && typeof id !== 'number') || typeof name !== 'string') continue;
    out.push({ id: String(id), name, ...(typeof thumbnail === 'string' && thumbnail !== '' ? { thumbnail } : {}) });
  }
  return out;
}

export class CategorySearchSession {
  private state: CategorySearchState = { results: [], searching: false, error: null };
  /** None yet, so the first search, an empty one, is sent. */
  private lastQuery: string | null = null;
  private newest = 0;
  private connected = false;
  private closed = false;
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly send: SearchRequest,
    private readonly onState: (state: CategorySearchState) => void,
  ) {}

  getState(): CategorySearchState {
    return this.state;
  }

  /** A platform that comes (or is first seen) connected lists its usual categories at once. */
  setConnected(connected: boolean): void {
    const was = this.connected;
    this.connected = connected;
    if (connected && !was) this.search('');
  }

  /** The query text changed: search for it once typing has paused. */
  typed(text: string): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      this.search(text);
    }, SEARCH_DEBOUNCE_MS);
  }

  search(text: string): void {
    if (this.closed || !this.connected) return;
    const query = text.trim();
    if (query === this.lastQuery) return;
    this.lastQuery = query;
    const ticket = ++this.newest;
    this.set({ searching: true, error: null });
    const current = () => !this.closed && ticket === this.newest;
    this.send(query).then(
      (ack) => {
        if (!current()) return;
        if (ack?.success) this.set({ results: categoriesOf(ack.categories).slice(0, MAX_RESULTS), searching: false });
        else this.set({ results: [], error: (typeof ack?.error === 'string' && ack.error) || SEARCH_FAILED, searching: false });
      },
      (err: unknown) => {
        if (!current()) return;
        this.set({ results: [], error: errorText(err, SEARCH_FAILED), searching: false });
      },
    );
  }

  /** The form is gone: nothing more is sent, and late answers change nothing. */
  close(): void {
    this.closed = true;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private set(changes: Partial<CategorySearchState>): void {
    this.state = { ...this.state, ...changes };
    this.onState(this.state);
  }
}
