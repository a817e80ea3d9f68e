// The skeleton of the stores that hold backend records (profiles, pages,
// buttons, devices): the list kept by id, the wiring of the backend's pushes,
// and the one error policy of their operations.
//
// Error policy. Every store operation that fails:
//   1. logs its own line with the failure (console.error, e.g. "Error creating page:"),
//   2. sets the store's `error` to the failure's message, or to the operation's
//      fallback text when the failure has none; operations without a fallback
//      (list loads that stay quiet, pinned-button requests, command tests) leave
//      `error` as it is,
//   3. then either passes the failure on to the caller, who shows it, or gives
//      the caller the operation's empty value instead (an empty list, null, false).
// Operations that turn loading on clear `error` first and turn loading off
// again whatever the outcome. Services below the stores only turn a refused
// acknowledgement into a failure with the backend's text (or their fallback);
// the store is where a failure is reported.
import type { PushEvents, PushName } from '../../../protocol';
import { errorText, type PushChannel } from '../services/backendChannel';
import { StoreBase } from './StoreBase';

export interface Identified {
  id: string;
}

export interface Operation<F> {
  /** Logged with the failure. */
  logLine: string;
  /** The error text for a failure without a message; absent: `error` is left alone. */
  fallback?: string;
  /** Loading on while it runs, `error` cleared first. */
  loading?: boolean;
  /** Clears `error` first, without turning loading on. */
  clearsError?: boolean;
  /** What the caller gets on failure; absent: the failure is passed on. */
  onFailure?: () => F;
}

/** Push name -> handler; a handler gets the payload as it arrived. */
export type PushHandlers = { [E in PushName]?: (payload: PushEvents[E] | undefined) => void };

function hasId(record: unknown): record is Identified {
  return !!record && typeof record === 'object' && (record as { id?: unknown }).id !== undefined;
}

function hasTextId(record: unknown): record is Identified {
  return hasId(record) && typeof record.id === 'string' && record.id !== '';
}

export abstract class RecordListStore<T extends Identified> extends StoreBase {
  private held: T[] = [];
  private readonly wired = new Set<PushChannel>();

  /**
   * The records held. An entry that is no record with an id (an old file, another
   * backend) has nothing a screen could show or change: it is left out, so it
   * cannot break the list it is in.
   */
  protected get records(): T[] {
    return this.held;
  }

  protected set records(list: T[]) {
    const all: unknown[] = Array.isArray(list) ? list : [];
    if (all.every(hasTextId)) {
      this.held = all as T[];
      return;
    }
    console.warn(`Left out ${all.filter((r) => !hasTextId(r)).length} record(s) without an id`);
    this.held = all.filter(hasTextId) as T[];
  }

  /** Subscribes the handlers to the channel's pushes, once per channel. */
  protected listen(pushes: PushChannel, handlers: PushHandlers): void {
    if (this.wired.has(pushes)) return;
    this.wired.add(pushes);
    for (const [event, handler] of Object.entries(handlers)) {
      pushes.on(event as PushName, handler as (payload: unknown) => void);
    }
  }

  protected findRecord(id: string): T | null {
    return this.records.find((r) => r.id === id) ?? null;
  }

  /** Appends a record whose id is new (and that `accept` takes); true when it was added. */
  protected addRecord(record: T | null | undefined, accept: (record: T) => boolean = () => true): boolean {
    if (!hasId(record) || !accept(record)) return false;
    if (this.records.some((r) => r.id === record.id)) return false;
    this.records = [...this.records, record];
    return true;
  }

  /** Replaces the record with the same id, or lays its fields over it with `merge`; never adds. */
  protected replaceRecord(record: T | null | undefined, merge = false): boolean {
    if (!hasId(record)) return false;
    this.records = this.records.map((r) => (r.id === record.id ? (merge ? { ...r, ...record } : record) : r));
    return true;
  }

  protected removeRecord(id: string): void {
    this.records = this.records.filter((r) => r.id !== id);
  }

  /** Runs one operation under the error policy above. */
  protected async run<R, F = never>(op: Operation<F>, work: () => Promise<R>): Promise<R | F> {
    if (op.loading) this.setLoading(true);
    if (op.loading || op.clearsError) this.clearError();
    try {
      return await work();
    } catch (err) {
      console.error(op.logLine, err);
      if (op.fallback !== undefined) this.setError(errorText(err, op.fallback));
      if (op.onFailure) return op.onFailure();
      throw err;
    } finally {
      if (op.loading) this.setLoading(false);
    }
  }
}

/**
 * A record store that holds one profile's records (pages, library buttons): an
 * answer that arrives for a profile that is no longer the active one is dropped.
 */
export abstract class ProfileRecordStore<T extends Identified> extends RecordListStore<T> {
  /** The profile whose records were asked for last. */
  activeProfileId: string | null = null;
  /** The profile whose records `records` holds (differs while a load runs or after one failed). */
  private heldProfileId: string | null = null;

  protected async loadForProfile(
    profileId: string | null | undefined,
    op: { logLine: string; fallback: string },
    fetch: (profileId: string | null) => Promise<T[]>,
  ): Promise<T[]> {
    this.setLoading(true);
    this.clearError();
    if (profileId) this.activeProfileId = profileId;
    const requested = this.activeProfileId;
    const current = () => this.activeProfileId === requested;
    try {
      const records = await fetch(requested);
      if (!current()) return [];
      this.records = records;
      this.heldProfileId = requested;
      this.emit('change');
      return records;
    } catch (err) {
      console.error(op.logLine, err);
      if (!current()) return [];
      this.setError(errorText(err, op.fallback));
      // Never show one profile's records under another.
      if (this.heldProfileId !== requested) {
        this.records = [];
        this.heldProfileId = requested;
        this.emit('change');
      }
      return [];
    } finally {
      if (current()) this.setLoading(false);
    }
  }
}
