/** A folder's own name: the last non-empty part of its path, split at "\" and "/". */
export function folderName(path: string): string {
  const parts = path.split(/[\\/]/).filter((part) => part !== '');
  return parts[parts.length - 1] ?? '';
}
