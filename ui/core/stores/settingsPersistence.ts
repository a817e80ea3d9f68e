// Where the settings record is kept: local storage for "local" keys (one
// "setting_<key>" JSON item each) and the platform's credential store for the
// three credentials. Credentials that an earlier version left as plain items
// move into the credential store; a plain item goes only once the store holds
// its value.
import { platformCredentialStore, type CredentialStore } from './settingsCredentials';
import {
  CREDENTIAL_KEYS,
  LOCAL_KEYS,
  SETTING_KEYS,
  defaultValue,
  settingKind,
  type CredentialKey,
  type SettingKey,
} from './settingsSchema';
import { browserStorage } from '../browserStorage';

export const STORAGE_PREFIX = 'setting_';

/** The in-memory record as the persistence layer reads and fills it. */
export interface SettingsValues {
  get(key: SettingKey): unknown;
  /** Sets a value without announcing it. */
  set(key: SettingKey, value: unknown): void;
}

export interface PersistenceDeps {
  /** Local storage; null when there is none. Defaults to the browser's. */
  storage?: Storage | null;
  /** The platform's credential store; null keeps credentials in memory. Defaults to the shell's when inside it. */
  credentials?: CredentialStore | null;
}

// What the credential store holds for one key, as far as this run knows.
interface CredentialState {
  /** The store was asked (answered or found unreadable); only then are writes allowed. */
  read: boolean;
  /** The value the store holds, null for none; a guess while `confirmed` is false. */
  stored: string | null;
  /** The store itself said (by answering or by accepting a write) that it holds `stored`. */
  confirmed: boolean;
  /** Changed by the user before the store was read: that value wins. */
  changedEarly: boolean;
  /** A plain "setting_" item still holds it, waiting to be removed. */
  plainItem: boolean;
  /** Writes for this key run one after another. */
  queue: Promise<void>;
}

function message(err: unknown): string {
  return err instanceof Error ? err.message : String(err);
}

// Credentials are kept as text; an empty value means "none".
function asCredential(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

function freshState(): CredentialState {
  return { read: false, stored: null, confirmed: false, changedEarly: false, plainItem: false, queue: Promise.resolve() };
}

export class SettingsPersistence {
  private readonly credentialState = Object.fromEntries(CREDENTIAL_KEYS.map((k) => [k, freshState()])) as Record<
    CredentialKey,
    CredentialState
  >;
  private storageCache: Storage | null | undefined;
  private credentialsCache: CredentialStore | null | undefined;

  constructor(
    private readonly values: SettingsValues,
    private readonly deps: PersistenceDeps = {},
  ) {}

  // Resolved on first use, so that building the store touches nothing.
  private get storage(): Storage | null {
    if (this.storageCache === undefined) this.storageCache = this.deps.storage !== undefined ? this.deps.storage : browserStorage();
    return this.storageCache;
  }

  private get credentials(): CredentialStore | null {
    if (this.credentialsCache === undefined) {
      this.credentialsCache = this.deps.credentials !== undefined ? this.deps.credentials : platformCredentialStore();
    }
    return this.credentialsCache;
  }

  /** Lays the stored local items (and plain credential items) over the record. */
  loadLocal(): void {
    try {
      const storage = this.storage;
      if (!storage) return;
      for (const key of SETTING_KEYS) {
        const raw = storage.getItem(STORAGE_PREFIX + key);
        if (raw === null) continue;
        let value: unknown;
        try {
          value = JSON.parse(raw);
        } catch {
          value = raw;
        }
        const kind = settingKind(key);
        if (kind === 'credential') {
          // A credential left behind as a plain item by an earlier version.
          // An empty one must not mask what the credential store holds.
          this.credentialState[key as CredentialKey].plainItem = true;
          if (asCredential(value) !== null) this.values.set(key, value);
        } else if (kind === 'local') {
          this.values.set(key, value);
        }
      }
    } catch (err) {
      console.error('Error loading settings:', err);
    }
  }

  /** Reads the credentials, moving plain items into the store. */
  async loadCredentials(): Promise<void> {
    await Promise.all(CREDENTIAL_KEYS.map((key) => this.loadCredential(key)));
  }

  private async loadCredential(key: CredentialKey): Promise<void> {
    const state = this.credentialState[key];
    const store = this.credentials;
    if (!store) {
      // No credential store: whatever was found stays in memory for the run.
      state.stored = asCredential(this.values.get(key));
      return;
    }
    let stored: string | null;
    try {
      stored = await store.get(key);
    } catch (err) {
      console.error('Error loading settings:', `credential ${key}: ${message(err)}`);
      // Unknown content: only an explicit change later is written, and a plain
      // item stays until the store has taken its value.
      state.stored = asCredential(this.values.get(key));
      state.read = true;
      return;
    }
    state.stored = asCredential(stored);
    state.confirmed = true;
    if (!state.changedEarly) {
      const plain = state.plainItem ? asCredential(this.values.get(key)) : null;
      this.values.set(key, plain ?? state.stored ?? defaultValue(key));
    }
    state.read = true;
    await this.writeCredential(key);
  }

  /** A credential changed by the user; before the store was read it wins over what the store holds. */
  noteCredentialChange(key: CredentialKey): void {
    const state = this.credentialState[key];
    if (!state.read) state.changedEarly = true;
  }

  // Writes one credential when it differs from what the store holds, then
  // removes its plain item once the store is known to hold the current value.
  private writeCredential(key: CredentialKey, force = false): Promise<void> {
    const state = this.credentialState[key];
    const store = this.credentials;
    state.queue = state.queue.then(async () => {
      if (!store || !state.read) return;
      const wanted = asCredential(this.values.get(key));
      if (force || wanted !== state.stored) {
        try {
          if (wanted === null) await store.delete(key);
          else await store.set(key, wanted);
          state.stored = wanted;
          state.confirmed = true;
        } catch (err) {
          console.error('Error saving settings:', `credential ${key}: ${message(err)}`);
          return;
        }
      }
      if (state.plainItem && state.confirmed && asCredential(this.values.get(key)) === state.stored) {
        try {
          this.storage?.removeItem(STORAGE_PREFIX + key);
          state.plainItem = false;
        } catch (err) {
          console.error('Error saving settings:', err);
        }
      }
    });
    return state.queue;
  }

  /** Writes every local key and every credential that changed; memory keys never. */
  save(): void {
    try {
      this.writeLocal(LOCAL_KEYS);
    } catch (err) {
      console.error('Error saving settings:', err);
    }
    // Before the store was read nothing is written; the load takes early changes along.
    for (const key of CREDENTIAL_KEYS) {
      if (this.credentialState[key].read) void this.writeCredential(key);
    }
  }

  /**
   * Writes these local keys, in this order, and fails with the storage's error
   * at the first one it cannot take (the keys before it are written by then).
   */
  writeLocal(keys: readonly SettingKey[]): void {
    const storage = this.storage;
    if (!storage) return;
    for (const key of keys) {
      if (settingKind(key) !== 'local') continue;
      const value = this.values.get(key);
      if (value === undefined) storage.removeItem(STORAGE_PREFIX + key);
      else storage.setItem(STORAGE_PREFIX + key, JSON.stringify(value));
    }
  }

  /** Removes every stored item and credential (the record itself is reset by the caller). */
  removeAll(): void {
    try {
      for (const key of SETTING_KEYS) this.storage?.removeItem(STORAGE_PREFIX + key);
    } catch (err) {
      console.error('Error saving settings:', err);
    }
    for (const key of CREDENTIAL_KEYS) {
      const state = this.credentialState[key];
      state.plainItem = false;
      if (state.read) void this.writeCredential(key, true);
      else state.changedEarly = true; // deleted once the store has been read
    }
  }
}
