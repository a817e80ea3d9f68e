// A small kit for describing the shape of a record and checking a value against it.
// A check answers null when the value fits, or one readable sentence that names the
// field by its path ("pageGroups[0].pageIds must be a list") and never repeats the value.
// Records are open: fields a schema does not name are the writers' and are let through.

import { parseColor } from './color';

export interface Check<T> {
  /** What a fitting value is, as a phrase: "text", "a list", "a page group". */
  readonly expected: string;
  /** null when value fits; otherwise what is wrong with it, naming `at`. */
  problem(value: unknown, at: string): string | null;
  /** Type only: the values this check admits. */
  readonly __type?: T;
}

/** A field that may be absent. */
export interface Schema<T> extends Check<T> {
  readonly must?: false;
}

/** A field a record cannot do without. */
export interface MustSchema<T> extends Check<T> {
  readonly must: true;
}

/** The declared fields of a record type, without its open index signature. */
export type Declared<T> = {
  [K in keyof T as string extends K ? never : number extends K ? never : K]: T[K];
};

/**
 * A schema for every declared field of T: `must(...)` for the fields T requires,
 * plain schemas for the optional ones. A field added to T without a schema here,
 * or with the wrong one, fails the type check.
 */
export type FieldSchemas<T> = {
  [K in keyof Declared<T>]-?: undefined extends Declared<T>[K]
    ? Schema<Exclude<Declared<T>[K], undefined>>
    : MustSchema<Declared<T>[K]>;
};

export interface RecordSchema<T> extends Schema<T> {
  readonly fields: Readonly<Record<string, Check<unknown>>>;
  /** The same record with every field optional: for change sets and partial records. */
  partial(): RecordSchema<Partial<T>>;
  /** Checks only the fields present in changes, each at its own name. */
  changesProblem(changes: Readonly<Record<string, unknown>>, at?: string): string | null;
}

const SHOWN_KEY_LENGTH = 40;

/** The path of a field below `at`. */
export function fieldPath(at: string, key: string): string {
  if (/^[A-Za-z_$][\w$]*$/.test(key)) return at === '' ? key : `${at}.${key}`;
  const shown = key.length > SHOWN_KEY_LENGTH ? `${key.slice(0, SHOWN_KEY_LENGTH)}...` : key;
  return `${at}[${JSON.stringify(shown)}]`;
}

function named(at: string): string {
  return at === '' ? 'The value' : at;
}

function simple<T>(expected: string, fits: (value: unknown) => boolean): Schema<T> {
  return {
    expected,
    problem: (value, at) => (fits(value) ? null : `${named(at)} must be ${expected}`),
  };
}

export function must<T>(schema: Schema<T>): MustSchema<T> {
  return { expected: schema.expected, problem: schema.problem, must: true };
}

/**
 * Text. `maxLength` counts characters as the forms do (code points, so an emoji is one,
 * not two UTF-16 units). Text of the wrong kind and text too long are told apart.
 */
export function text(options: { nonEmpty?: boolean; maxLength?: number } = {}): Schema<string> {
  const { nonEmpty = false, maxLength } = options;
  const kind = nonEmpty ? 'non-empty text' : 'text';
  const expected = maxLength === undefined ? kind : `${kind} of at most ${maxLength} characters`;
  return {
    expected,
    problem: (v, at) => {
      if (typeof v !== 'string' || (nonEmpty && v.trim() === '')) return `${named(at)} must be ${kind}`;
      // Most text is short in UTF-16 units already; only longer text is counted by character.
      if (maxLength !== undefined && v.length > maxLength && [...v].length > maxLength) {
        return `${named(at)} must be at most ${maxLength} characters long`;
      }
      return null;
    },
  };
}

export function num(): Schema<number> {
  return simple('a number', (v) => typeof v === 'number' && Number.isFinite(v));
}

export function wholeNumber(min?: number, max?: number): Schema<number> {
  const range = min !== undefined && max !== undefined ? ` from ${min} to ${max}` : min !== undefined ? ` of at least ${min}` : '';
  return simple(`a whole number${range}`, (v) => Number.isInteger(v) && (min === undefined || (v as number) >= min) && (max === undefined || (v as number) <= max));
}

export function flag(): Schema<boolean> {
  return simple('true or false', (v) => typeof v === 'boolean');
}

/** A colour as CSS takes it, and nothing that could be more than a colour. */
export function color(): Schema<string> {
  return simple('a colour', (v) => parseColor(v) !== null);
}

/** Any object: the fields inside belong to another Part. */
export function anyObject(): Schema<Record<string, unknown>> {
  return simple('an object', isObject);
}

export function oneOf<const V extends readonly (string | number | boolean | null)[]>(...values: V): Schema<V[number]> {
  const shown = values.map((v) => JSON.stringify(v)).join(', ');
  return simple(`one of ${shown}`, (v) => values.includes(v as V[number]));
}

export function nullable<T>(schema: Schema<T>): Schema<T | null> {
  return anyOf(schema, oneOf(null));
}

export function anyOf<A, B>(a: Schema<A>, b: Schema<B>): Schema<A | B> {
  const expected = `${a.expected} or ${b.expected === 'one of null' ? 'null' : b.expected}`;
  return {
    expected,
    problem: (value, at) => {
      const pa = a.problem(value, at);
      const pb = b.problem(value, at);
      if (pa === null || pb === null) return null;
      // A value of the right kind that is wrong inside: say what is wrong inside.
      const top = `${named(at)} must be `;
      if (!pa.startsWith(top)) return pa;
      if (!pb.startsWith(top)) return pb;
      return `${named(at)} must be ${expected}`;
    },
  };
}

export function list<T>(item: Check<T>): Schema<T[]> {
  return {
    expected: 'a list',
    problem: (value, at) => {
      if (!Array.isArray(value)) return `${named(at)} must be a list`;
      for (let i = 0; i < value.length; i++) {
        const problem = item.problem(value[i], `${at}[${i}]`);
        if (problem) return problem;
      }
      return null;
    },
  };
}

/** An object used as a map from keys to values of one shape. */
export function map<T>(item: Check<T>): Schema<Record<string, T>> {
  return {
    expected: 'a map',
    problem: (value, at) => {
      if (!isObject(value)) return `${named(at)} must be a map`;
      for (const [key, entry] of Object.entries(value)) {
        const problem = item.problem(entry, fieldPath(at, key));
        if (problem) return problem;
      }
      return null;
    },
  };
}

export function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Checks that need more than one field, run once the fields fit. */
export type RecordRule<T> = (value: T, at: string) => string | null;

export function record<T>(expected: string, fields: FieldSchemas<T>, rule?: RecordRule<T>): RecordSchema<T> {
  return makeRecord<T>(expected, fields as unknown as Record<string, Check<unknown> & { must?: boolean }>, rule, false);
}

function makeRecord<T>(
  expected: string,
  fields: Record<string, Check<unknown> & { must?: boolean }>,
  rule: RecordRule<T> | undefined,
  allOptional: boolean,
): RecordSchema<T> {
  const fieldProblems = (value: Record<string, unknown>, at: string, presentOnly: boolean): string | null => {
    for (const [key, field] of Object.entries(fields)) {
      const present = Object.hasOwn(value, key) && value[key] !== undefined;
      if (!present) {
        if (field.must && !allOptional && !presentOnly) return `${fieldPath(at, key)} is required`;
        continue;
      }
      const problem = field.problem(value[key], fieldPath(at, key));
      if (problem) return problem;
    }
    return null;
  };
  return {
    expected,
    fields,
    problem: (value, at) => {
      if (!isObject(value)) return `${named(at)} must be ${expected}`;
      return fieldProblems(value, at, false) ?? rule?.(value as T, at) ?? null;
    },
    changesProblem: (changes, at = '') => fieldProblems(changes, at, true) ?? rule?.(changes as T, at) ?? null,
    partial: () => makeRecord<Partial<T>>(expected, fields, rule as RecordRule<Partial<T>> | undefined, true),
  };
}
