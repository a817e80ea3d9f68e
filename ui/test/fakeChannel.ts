// A scripted stand-in for the backend link in store tests: answers requests
// from a table and delivers pushes on demand. Like the link, an answer with
// `error` rejects with that text. Answers and pushes are deliberately loose, so
// tests can hand over what a misbehaving backend would.
import type { PushEvents, PushName, RequestAck, RequestEvents, RequestName, RequestPayload } from '../../protocol';
import { CommandError, type PushHandler, type RequestArgs } from '../core/link/BackendLink';
import type { BackendChannel, CommandAck } from '../core/services/backendChannel';

type Answer<E extends RequestName> =
  | CommandAck
  | ((payload: RequestPayload<E>) => CommandAck | Promise<CommandAck>);

type AnyHandler = (payload: unknown) => void;

export interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(err: unknown): void;
}

export function deferred<T>(): Deferred<T> {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export class FakeChannel implements BackendChannel {
  readonly sent: { event: string; payload: Record<string, unknown> }[] = [];
  /** The time-out each request was sent with, by event (undefined: the link's default). */
  readonly timeouts = new Map<string, number | undefined>();
  private readonly answers = new Map<string, Answer<RequestName>>();
  private readonly handlers = new Map<string, Set<AnyHandler>>();

  answer<E extends RequestName>(event: E, answer: Answer<E>): this {
    this.answers.set(event, answer as Answer<RequestName>);
    return this;
  }

  sendCommand<E extends RequestName>(event: E, ...args: RequestArgs<RequestEvents, E>): Promise<RequestAck<E>> {
    this.timeouts.set(event, args[1]);
    return this.answerFor(event, (args[0] ?? {}) as Record<string, unknown>) as Promise<RequestAck<E>>;
  }

  private async answerFor(event: string, payload: Record<string, unknown>): Promise<CommandAck> {
    this.sent.push({ event, payload });
    const answer = this.answers.get(event);
    if (answer === undefined) throw new CommandError(`Command '${event}' timed out`);
    const ack = typeof answer === 'function' ? await answer(payload as never) : answer;
    if (ack && typeof ack.error === 'string' && ack.error) throw new CommandError(ack.error, ack);
    return ack ?? {};
  }

  on<E extends PushName>(event: E, handler: PushHandler<PushEvents[E]>): void {
    let set = this.handlers.get(event);
    if (!set) this.handlers.set(event, (set = new Set()));
    set.add(handler as AnyHandler);
  }

  off<E extends PushName>(event: E, handler: PushHandler<PushEvents[E]>): void {
    this.handlers.get(event)?.delete(handler as AnyHandler);
  }

  push(event: string, payload?: unknown): void {
    for (const handler of this.handlers.get(event) ?? []) handler(payload);
  }

  listenerCount(event: string): number {
    return this.handlers.get(event)?.size ?? 0;
  }

  sentEvents(): string[] {
    return this.sent.map((s) => s.event);
  }
}

/** Counts "change" events of a store. */
export function countChanges(store: { addChangeListener(l: () => void): () => void }): { readonly count: number } {
  const counter = { count: 0 };
  store.addChangeListener(() => {
    counter.count += 1;
  });
  return counter;
}
