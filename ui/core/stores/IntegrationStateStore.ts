import { integrationStateDefaults, INTEGRATION_MODULES, type IntegrationState, type IntegrationStateKey } from '../integrations/registry';
import type { AnyIntegration } from '../integrations/descriptor';
import { StoreBase } from './StoreBase';

/** Listens to the keys whose values changed. */
export type StateChangeListener = (changed: readonly IntegrationStateKey[]) => void;

/**
 * The live state of every integration (connected flags, accounts, the lists
 * learnt from the backend), each module's own keys with its defaults. Memory
 * only: it starts from the defaults at every run. The settings record shows
 * these keys too and reads and writes them here.
 */
export class IntegrationStateStore extends StoreBase {
  private values: Record<string, unknown>;

  constructor(private readonly modules: readonly AnyIntegration[] = INTEGRATION_MODULES) {
    super();
    this.values = integrationStateDefaults(modules);
  }

  has(key: string): key is IntegrationStateKey {
    return Object.prototype.hasOwnProperty.call(this.values, key);
  }

  get<K extends IntegrationStateKey>(key: K): IntegrationState[K] {
    return this.values[key] as IntegrationState[K];
  }

  /** A shallow copy of every value. */
  getAll(): IntegrationState {
    return { ...this.values } as IntegrationState;
  }

  /** Takes the values of known keys; "change" (with the keys) only when one differs. */
  set(values: Partial<IntegrationState>): void {
    const changed: IntegrationStateKey[] = [];
    for (const [key, value] of Object.entries(values)) {
      if (!this.has(key) || Object.is(this.values[key], value)) continue;
      changed.push(key);
    }
    if (changed.length === 0) return;
    this.values = { ...this.values };
    for (const key of changed) this.values[key] = (values as Record<string, unknown>)[key];
    this.emit('change', changed);
  }

  /** Every value back to its default. */
  reset(): void {
    this.set(integrationStateDefaults(this.modules) as Partial<IntegrationState>);
  }

  onStateChange(listener: StateChangeListener): () => void {
    const heard = (...args: unknown[]) => listener((args[0] as IntegrationStateKey[]) ?? []);
    this.on('change', heard);
    return () => this.removeListener('change', heard);
  }
}

export const integrationStateStore = new IntegrationStateStore();
