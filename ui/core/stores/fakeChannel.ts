// A scripted stand-in for the backend link in store tests: answers requests
// from a table and delivers pushes on demand. Like the link, an answer with
// `error` rejects with that text.
import { CommandError } from '../link/BackendLink';
import type { BackendChannel, CommandAck, PushHandler } from '../services/backendChannel';

type Answer = CommandAck | ((payload: Record<string, unknown>) => CommandAck | Promise<CommandAck>);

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
  private readonly answers = new Map<string, Answer>();
  private readonly handlers = new Map<string, Set<PushHandler>>();

  answer(event: string, answer: Answer): this {
    this.answers.set(event, answer);
    return this;
  }

  async sendCommand(event: string, payload: Record<string, unknown> = {}): Promise<CommandAck> {
    this.sent.push({ event, payload });
    const answer = this.answers.get(event);
    if (answer === undefined) throw new CommandError(`Command '${event}' timed out`);
    const ack = typeof answer === 'function' ? await answer(payload) : answer;
    if (ack && typeof ack.error === 'string' && ack.error) throw new CommandError(ack.error, ack);
    return ack ?? {};
  }

  on(event: string, handler: PushHandler): void {
    let set = this.handlers.get(event);
    if (!set) this.handlers.set(event, (set = new Set()));
    set.add(handler);
  }

  off(event: string, handler: PushHandler): void {
    this.handlers.get(event)?.delete(handler);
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
