// The UI's side of the shell's script bridge. Outside the shell (a plain
// browser, tests) every call fails and isInShell() is false. Commands and
// events are typed with the keys the build writes from the shell's own
// declarations (keys.generated.ts), so a key the shell does not serve fails `tsc`.
import type { ShellCommand, ShellEvent } from './keys.generated';

export type { ShellCommand, ShellEvent };

export type UnlistenFn = () => void;

interface ShellBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<UnlistenFn>;
}

function bridge(): ShellBridge | undefined {
  return (globalThis as { __VANTEL_BRIDGE__?: ShellBridge }).__VANTEL_BRIDGE__;
}

export function isInShell(): boolean {
  return bridge() !== undefined;
}

export async function invoke<T = unknown>(command: ShellCommand, args?: Record<string, unknown>): Promise<T> {
  const b = bridge();
  if (!b) throw new Error(`Command ${command} is only available inside the desktop app`);
  return (await b.invoke(command, args)) as T;
}

export async function listen<T = unknown>(event: ShellEvent, handler: (payload: T) => void): Promise<UnlistenFn> {
  const b = bridge();
  if (!b) return () => {};
  return b.listen(event, (p) => handler(p as T));
}

/**
 * Opens an address with the system's default program through the shell. Fails
 * outside the shell, and when the shell refuses (it opens only mailto:, tel:,
 * http and https addresses).
 */
export async function shellOpen(url: string): Promise<void> {
  await invoke('plugin:shell|open', { path: url });
}

/**
 * Shows a local folder (an absolute path) in the system's file manager through
 * the shell. Fails outside the shell, and when the path is not an existing folder.
 */
export async function openFolder(path: string): Promise<void> {
  await invoke('plugin:shell|open_folder', { path });
}

/** Opens an address in the system browser: through the shell inside it, as a new tab outside. */
export async function openExternal(url: string): Promise<void> {
  if (isInShell()) return shellOpen(url);
  globalThis.open?.(url, '_blank', 'noopener,noreferrer');
}
