// Small helpers shared by the request handlers.

import { randomUUID } from "node:crypto";
import type { Incoming, PushName, PushPayload, RequestAck, RequestName, RequestPayload } from "../../protocol";
import type { Check, RecordSchema } from "../../schemas";
import { Fields, isObject } from "./records";

// A failure whose message is shown to the user unchanged.
export class RequestError extends Error {}

export type Ack = { success: boolean; error?: string } & Fields;

export interface RequestContext {
  // Queued during the request; sent to every connected client once it succeeded.
  push<E extends PushName>(event: E, payload: PushPayload<E>): void;
  // The connection the request came on.
  client: string;
}

// A request's handler as the contract declares it: the payload's field names are
// known, their values unchecked until the handler checks them. Most answer an
// acknowledgement; a few answer a bare record the UI reads as it is.
export type Handler<E extends RequestName = RequestName> = (
  payload: Incoming<RequestPayload<E>>,
  ctx: RequestContext,
) => RequestAck<E> | Promise<RequestAck<E>>;

export type RequestHandlers = { [E in RequestName]?: Handler<E> };

export function newId(): string {
  return randomUUID();
}

export function requireText<P extends object>(payload: P, field: keyof P & string, what: string): string {
  const value: unknown = payload[field];
  if (typeof value !== "string" || value.trim() === "") throw new RequestError(`${what} is required`);
  return value;
}

export function optionalText<P extends object>(payload: P, field: keyof P & string): string | undefined {
  const value: unknown = payload[field];
  if (value === undefined || value === null) return undefined;
  if (typeof value !== "string") throw new RequestError(`${field} must be text`);
  return value;
}

export function without(fields: Fields, ...names: string[]): Fields {
  const copy: Fields = { ...fields };
  for (const name of names) delete copy[name];
  return copy;
}

export function requireList(value: unknown, field: string): unknown[] {
  if (!Array.isArray(value)) throw new RequestError(`${field} must be a list`);
  return value;
}

function isFiniteNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

export function geometry<K extends string>(
  value: unknown,
  keys: readonly [K, K],
  field: string,
  fallback: Record<K, number>,
): Record<K, number> {
  if (value === undefined || value === null) return fallback;
  if (!isObject(value) || !keys.every((k) => isFiniteNumber(value[k]))) {
    throw new RequestError(`${field} must hold the numbers ${keys.join(" and ")}`);
  }
  return { ...value, [keys[0]]: value[keys[0]], [keys[1]]: value[keys[1]] } as Record<K, number>;
}

// A value that must have the shape its schema declares; at names it in the refusal.
export function requireShape<T>(schema: Check<T>, value: unknown, at: string): T {
  const problem = schema.problem(value, at);
  if (problem) throw new RequestError(problem);
  return value as T;
}

// The fields of a change set that are present, each checked against the record's schema.
export function requireChanges(schema: RecordSchema<unknown>, changes: Fields, at = ""): void {
  const problem = schema.changesProblem(changes, at);
  if (problem) throw new RequestError(problem);
}
