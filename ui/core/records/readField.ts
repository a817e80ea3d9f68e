// Reading a record's fields where its type allows them to be absent: a record from an
// old file or another backend may hold a value of another kind there, which counts
// as absent instead of breaking what draws it.

/** The value when it is text, else undefined. */
export function textField(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}
