// What the shell tells about the program, and the program's own update command.
import { APP_VERSION } from '../buildSettings';
import { invoke, isInShell } from './index';

/** The application version ("2.8.3"), or null outside the shell or when the shell does not answer. */
export async function getAppVersion(): Promise<string | null> {
  if (!isInShell()) return null;
  try {
    const version = await invoke<unknown>('plugin:app|version');
    return typeof version === 'string' && version !== '' ? version : null;
  } catch {
    return null;
  }
}

/**
 * The version to show the user: the shell's inside it, the build's own in a
 * plain browser (the same number, from the project's version); null when the
 * shell does not answer.
 */
export async function shownAppVersion(): Promise<string | null> {
  if (!isInShell()) return APP_VERSION || null;
  return getAppVersion();
}

/** Downloads, checks and starts the newest release; the program then ends. Fails with the shell's text. */
export async function installUpdate(): Promise<void> {
  await invoke('install_update');
}

/** Asks the shell once for a newer release: its version, or null when there is none. Fails with the shell's text. */
export async function checkForUpdate(): Promise<string | null> {
  const version = await invoke<unknown>('check_update');
  return typeof version === 'string' && version !== '' ? version : null;
}
