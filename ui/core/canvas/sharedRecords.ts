// A page read again from the backend is a new object even when nothing in it
// changed, and every placement in it too: drawn as they come, all 200 buttons of
// a page redraw after every reload or push. Keeping the earlier objects where the
// data is the same leaves React only what really changed.

function isPlainObject(v: unknown): v is Record<string, unknown> {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

/** Equal as data: the same primitives, in arrays of the same order and objects with the same keys. */
export function sameData(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (Array.isArray(a)) return Array.isArray(b) && a.length === b.length && a.every((v, i) => sameData(v, b[i]));
  if (!isPlainObject(a) || !isPlainObject(b)) return false;
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((k) => Object.prototype.hasOwnProperty.call(b, k) && sameData(a[k], b[k]));
}

interface WithPlacements {
  buttons?: unknown;
}

/**
 * `next`, or `previous` when it holds the same data; when only some placements
 * changed, a copy of `next` whose unchanged placements (by id) are the earlier objects.
 */
export function keepUnchanged<P extends WithPlacements>(previous: P | null, next: P | null): P | null {
  if (!previous || !next || previous === next) return next;
  if (sameData(previous, next)) return previous;
  const before = previous.buttons;
  const after = next.buttons;
  if (!Array.isArray(before) || !Array.isArray(after)) return next;
  const byId = new Map<unknown, unknown>();
  for (const p of before) if (isPlainObject(p)) byId.set(p.id, p);
  let kept = 0;
  const buttons = after.map((p: unknown) => {
    const earlier = isPlainObject(p) ? byId.get(p.id) : undefined;
    if (earlier === undefined || !sameData(earlier, p)) return p;
    kept++;
    return earlier;
  });
  return kept === 0 ? next : { ...next, buttons };
}
