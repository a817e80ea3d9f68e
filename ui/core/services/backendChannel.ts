// The slice of the backend link that services and stores use, typed with the
// contract. Stores take it as a constructor argument so tests can hand in a
// scripted double.
import type { AckSuccess, PushEvents, PushName, RequestAck, RequestName } from '../../../protocol';
import { backendLink, CommandError, type CommandAck, type PushHandler, type RequestArgs } from '../link/BackendLink';
import type { RequestEvents } from '../../../protocol';

export type { CommandAck };

export interface CommandChannel {
  sendCommand<E extends RequestName>(event: E, ...args: RequestArgs<RequestEvents, E>): Promise<RequestAck<E>>;
}

export interface PushChannel {
  on<E extends PushName>(event: E, handler: PushHandler<PushEvents[E]>): void;
  off<E extends PushName>(event: E, handler: PushHandler<PushEvents[E]>): void;
}

export type BackendChannel = CommandChannel & PushChannel;

export const defaultChannel: BackendChannel = backendLink;

/** An error with the backend's text and the acknowledgement it came with. */
export function ackError(message: string, ack: CommandAck | undefined): CommandError {
  return new CommandError(message, ack);
}

/**
 * Sends a request and insists on `success`: a refusal fails with the
 * backend's text, or with `fallback` when it sent none.
 */
export async function requestOk<E extends RequestName>(
  channel: CommandChannel,
  event: E,
  payload: RequestEvents[E]['payload'],
  fallback: string,
  timeoutMs?: number,
): Promise<AckSuccess<RequestAck<E>>> {
  const ack = (await channel.sendCommand(event, ...([payload, timeoutMs] as RequestArgs<RequestEvents, E>))) as CommandAck;
  if (!ack || !ack.success) throw ackError(ack?.error || fallback, ack);
  return ack as AckSuccess<RequestAck<E>>;
}

/** The message of a failure, or `fallback` when it has none. */
export function errorText(err: unknown, fallback: string): string {
  if (err instanceof Error && err.message) return err.message;
  if (err && typeof err === 'object' && typeof (err as { message?: unknown }).message === 'string') {
    const m = (err as { message: string }).message;
    if (m) return m;
  }
  if (typeof err === 'string' && err) return err;
  return fallback;
}

/** Reads the record id out of a deletion push, in either field form. */
export function deletedId(payload: unknown, camel: string, snake: string): string | undefined {
  if (!payload || typeof payload !== 'object') return undefined;
  const p = payload as Record<string, unknown>;
  const id = p[camel] ?? p[snake];
  return typeof id === 'string' || typeof id === 'number' ? String(id) : undefined;
}
