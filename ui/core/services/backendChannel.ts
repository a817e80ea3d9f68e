// The slice of the backend link that services and stores use. Stores take it
// as a constructor argument so tests can hand in a scripted double.
import { backendLink, CommandError, type CommandAck } from '../link/BackendLink';

export type { CommandAck };

export type PushHandler = (payload: any) => void;

export interface CommandChannel {
  sendCommand(event: string, payload?: Record<string, unknown>, timeoutMs?: number): Promise<CommandAck>;
}

export interface PushChannel {
  on(event: string, handler: PushHandler): void;
  off(event: string, handler: PushHandler): void;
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
export async function requestOk(
  channel: CommandChannel,
  event: string,
  payload: Record<string, unknown>,
  fallback: string,
  timeoutMs?: number,
): Promise<CommandAck> {
  const ack = await channel.sendCommand(event, payload, timeoutMs);
  if (!ack || !ack.success) throw ackError(ack?.error || fallback, ack);
  return ack;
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
