/**
 * Whether version `a` is newer than `b`, comparing the first three "."-parts as
 * numbers (a missing part is 0). A part that is not a number decides nothing.
 */
export function isNewerVersion(a: string, b: string): boolean {
  const pa = a.split('.');
  const pb = b.split('.');
  for (let i = 0; i < 3; i++) {
    const x = part(pa[i]);
    const y = part(pb[i]);
    if (Number.isNaN(x) || Number.isNaN(y)) continue;
    if (x > y) return true;
    if (x < y) return false;
  }
  return false;
}

function part(text: string | undefined): number {
  if (text === undefined || text === '') return 0;
  return /^\d+$/.test(text.trim()) ? Number(text.trim()) : NaN;
}
