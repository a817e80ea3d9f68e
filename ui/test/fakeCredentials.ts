// The platform's credential store in memory for tests: reads can be held back or
// fail, writes can be refused, and every write is recorded.
import type { CredentialStore } from '../core/stores/settingsCredentials';

export interface FakeCredentials extends CredentialStore {
  data: Map<string, string>;
  writes: string[];
  /** Lets every pending get answer. */
  release(): void;
}

export function fakeCredentials(
  initial: Record<string, string> = {},
  opts: { failGet?: boolean; failSet?: boolean; holdGets?: boolean } = {},
): FakeCredentials {
  const data = new Map(Object.entries(initial));
  const writes: string[] = [];
  let release = () => {};
  const gate = opts.holdGets ? new Promise<void>((r) => (release = r)) : Promise.resolve();
  return {
    data,
    writes,
    release: () => release(),
    async get(key) {
      await gate;
      if (opts.failGet) throw new Error('credential store locked');
      return data.get(key) ?? null;
    },
    async set(key, value) {
      if (opts.failSet) throw new Error('credential store refused');
      writes.push(`set ${key}`);
      data.set(key, value);
    },
    async delete(key) {
      writes.push(`delete ${key}`);
      data.delete(key);
    },
  };
}
