// The platform's credential store as the settings store sees it. Inside the
// desktop shell it is the shell's credentials facility; elsewhere there is
// none and credential settings live in memory for the run.
import { invoke, isInShell } from '../shell';

export interface CredentialStore {
  get(key: string): Promise<string | null>;
  set(key: string, value: string): Promise<void>;
  delete(key: string): Promise<void>;
}

export const shellCredentialStore: CredentialStore = {
  async get(key) {
    const value = await invoke<string | null | undefined>('plugin:credentials|get', { key });
    return typeof value === 'string' ? value : null;
  },
  async set(key, value) {
    await invoke('plugin:credentials|set', { key, value });
  },
  async delete(key) {
    await invoke('plugin:credentials|delete', { key });
  },
};

export function platformCredentialStore(): CredentialStore | null {
  return isInShell() ? shellCredentialStore : null;
}
