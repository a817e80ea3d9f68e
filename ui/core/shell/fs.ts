// Reading files the user picked. The shell admits paths below the home folder only.
// Loaded on first use.
import { invoke } from './index';

export async function readFile(path: string): Promise<Uint8Array> {
  const data = await invoke<unknown>('plugin:fs|read_file', { path });
  if (data instanceof Uint8Array) return data;
  if (Array.isArray(data)) return Uint8Array.from(data as number[]);
  throw new Error(`Unexpected answer reading ${path}`);
}

export function readTextFile(path: string): Promise<string> {
  return invoke<string>('plugin:fs|read_text_file', { path });
}
