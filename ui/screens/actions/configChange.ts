// How the dispatcher turns what a form reports into the configuration the
// caller stores. Forms report in one of three ways:
//   own    the form owns the configuration: only its named fields remain
//   merge  the form reports changed fields, laid over the stored configuration
//          (a field reported as undefined is removed)
//   whole  the form reports its complete configuration
import type { ActionConfig } from '../../core/actions/catalog';

export type ChangeMode = { kind: 'own'; fields: readonly string[] } | { kind: 'merge' } | { kind: 'whole' };

export function applyFormChange(mode: ChangeMode, stored: ActionConfig, reported: ActionConfig): ActionConfig {
  switch (mode.kind) {
    case 'own': {
      const next: ActionConfig = {};
      for (const field of mode.fields) if (reported[field] !== undefined) next[field] = reported[field];
      return next;
    }
    case 'merge': {
      const next: ActionConfig = { ...stored };
      for (const [field, value] of Object.entries(reported)) {
        if (value === undefined) delete next[field];
        else next[field] = value;
      }
      return next;
    }
    case 'whole':
      return { ...reported };
  }
}

/** A missing or malformed configuration reads as an empty one. */
export function configOf(value: unknown): ActionConfig {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as ActionConfig) : {};
}
