// Refuses request payloads that no handler should see: nested too deeply (they would
// overflow the stack of every later copy or save), too large, carrying binary data
// (records are JSON) or field names that act on an object's prototype instead of
// being stored. Walks with its own stack, so the check itself cannot overflow.

import { MAX_NESTING, MAX_REQUEST_BYTES, megabytes } from "./limits";

const PROTOTYPE_KEYS = new Set(["__proto__", "constructor", "prototype"]);

// A close estimate of the payload's JSON size, counted as it is walked.
export function payloadProblem(payload: unknown, limit = MAX_REQUEST_BYTES): string | null {
  const tooLarge = `The request is larger than ${megabytes(limit)}`;
  const pending: Array<{ value: unknown; depth: number }> = [{ value: payload, depth: 1 }];
  let size = 0;
  while (pending.length > 0) {
    const { value, depth } = pending.pop()!;
    if (typeof value === "string") {
      size += value.length + 2;
    } else if (typeof value !== "object" || value === null) {
      size += 8;
    } else {
      if (depth > MAX_NESTING) return `The request is nested deeper than ${MAX_NESTING} levels`;
      if (ArrayBuffer.isView(value) || value instanceof ArrayBuffer) return "The request carries binary data; send it as JSON text";
      size += 2;
      if (Array.isArray(value)) {
        for (const item of value) pending.push({ value: item, depth: depth + 1 });
        size += value.length;
      } else {
        for (const [key, item] of Object.entries(value)) {
          if (PROTOTYPE_KEYS.has(key)) return `The field name "${key}" is not allowed`;
          size += key.length + 4;
          pending.push({ value: item, depth: depth + 1 });
        }
      }
    }
    if (size > limit) return tooLarge;
  }
  return null;
}
