// Links of the program's own scheme that reached the shell. Loaded on first use.
import { invoke, isInShell, listen, type UnlistenFn } from './index';
import { DEEP_LINK_EVENT } from './event';

// The link the program was last started with, or null. Outside the shell there is none.
export async function getCurrent(): Promise<string[] | null> {
  if (!isInShell()) return null;
  const links = await invoke<unknown>('plugin:deep-link|get_current');
  return Array.isArray(links) ? links.filter((l): l is string => typeof l === 'string') : null;
}

// Every later link, as the list of URLs the shell sends with it.
export function onOpenUrl(handler: (urls: string[]) => void): Promise<UnlistenFn> {
  return listen<unknown>(DEEP_LINK_EVENT, (payload) => {
    if (Array.isArray(payload)) handler(payload.filter((l): l is string => typeof l === 'string'));
  });
}
