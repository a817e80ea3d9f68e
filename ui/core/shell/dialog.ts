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
