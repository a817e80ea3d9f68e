// The shell's native file and folder pickers.
import { invoke } from './index';

/** Lets the user pick one folder, starting at `defaultPath` when given; null when cancelled. */
export async function pickFolder(title: string, defaultPath?: string): Promise<string | null> {
  const args: Record<string, unknown> = { directory: true, multiple: false, title };
  if (defaultPath) args.defaultPath = defaultPath;
  const picked = await invoke<unknown>('plugin:dialog|open', args);
  if (typeof picked === 'string' && picked !== '') return picked;
  if (Array.isArray(picked) && typeof picked[0] === 'string') return picked[0];
  return null;
}

export interface FileFilter {
  name: string;
  extensions: string[];
}

/** Lets the user pick one file; null when cancelled. Fails when the dialog cannot be opened. */
export async function pickFile(title: string, filters: FileFilter[]): Promise<string | null> {
  const picked = await invoke<unknown>('plugin:dialog|open', { directory: false, multiple: false, title, filters });
  if (typeof picked === 'string' && picked !== '') return picked;
  if (Array.isArray(picked) && typeof picked[0] === 'string') return picked[0];
  return null;
}

/**
 * Lets the user pick files, several when `multiple`; an empty list when cancelled.
 * Fails when the dialog cannot be opened.
 */
export async function pickFiles(filters: FileFilter[], multiple: boolean): Promise<string[]> {
  const picked = await invoke<unknown>('plugin:dialog|open', { directory: false, multiple, filters });
  if (typeof picked === 'string') return picked === '' ? [] : [picked];
  if (Array.isArray(picked)) return picked.filter((p): p is string => typeof p === 'string' && p !== '');
  return [];
}
