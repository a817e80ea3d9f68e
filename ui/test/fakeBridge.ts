// A stand-in for the script bridge the shell injects into its pages: answers
// commands from a table (a function answers from the arguments, a thrown
// value rejects), keeps event listeners and delivers events on demand. A
// command missing from the table is refused as the shell refuses it.

type Handler = (payload: unknown) => void;
type Answer = unknown | ((args: Record<string, unknown> | undefined) => unknown);

export interface FakeBridge {
  calls: Array<[string, Record<string, unknown> | undefined]>;
  emit(event: string, payload: unknown): void;
  listenerCount(event: string): number;
  answer(command: string, value: Answer): void;
  remove(): void;
}

export function installBridge(answers: Record<string, Answer> = {}): FakeBridge {
  const table = new Map(Object.entries(answers));
  const handlers = new Map<string, Handler[]>();
  const calls: FakeBridge['calls'] = [];
  const bridge = {
    invoke: async (command: string, args?: Record<string, unknown>) => {
      calls.push([command, args]);
      if (!table.has(command)) throw `Command ${command} not allowed by ACL`;
      const answer = table.get(command);
      return typeof answer === 'function' ? (answer as (a: typeof args) => unknown)(args) : answer;
    },
    listen: async (event: string, handler: Handler) => {
      handlers.set(event, [...(handlers.get(event) ?? []), handler]);
      return () => handlers.set(event, (handlers.get(event) ?? []).filter((h) => h !== handler));
    },
  };
  (globalThis as Record<string, unknown>).__VANTEL_BRIDGE__ = bridge;
  return {
    calls,
    emit: (event, payload) => (handlers.get(event) ?? []).forEach((h) => h(payload)),
    listenerCount: (event) => handlers.get(event)?.length ?? 0,
    answer: (command, value) => void table.set(command, value),
    remove: () => void delete (globalThis as Record<string, unknown>).__VANTEL_BRIDGE__,
  };
}
