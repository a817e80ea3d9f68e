import { describe, expect, it } from 'vitest';
import { RELEASE_NOTES } from './releaseNotes';

function parts(version: string): number[] {
  return version.split('.').map(Number);
}

describe('release notes', () => {
  it('run newest first, each version a distinct major.minor.patch', () => {
    for (const note of RELEASE_NOTES) expect(note.version).toMatch(/^\d+\.\d+\.\d+$/);
    for (let i = 1; i < RELEASE_NOTES.length; i++) {
      const [a, b] = [parts(RELEASE_NOTES[i - 1].version), parts(RELEASE_NOTES[i].version)];
      const newer = a[0] - b[0] || a[1] - b[1] || a[2] - b[2];
      expect(newer, `${RELEASE_NOTES[i - 1].version} before ${RELEASE_NOTES[i].version}`).toBeGreaterThan(0);
    }
  });

  it('hold 30 entries with 192 plain, non-empty items, every section with items', () => {
    expect(RELEASE_NOTES).toHaveLength(30);
    const items = RELEASE_NOTES.flatMap((n) => n.sections.flatMap((s) => s.items));
    expect(items).toHaveLength(192);
    for (const note of RELEASE_NOTES) {
      expect(note.date).toMatch(/^[A-Z][a-z]+ \d{4}$/);
      for (const section of note.sections) expect(section.items.length).toBeGreaterThan(0);
    }
    for (const item of items) {
      expect(item.trim()).toBe(item);
      expect(item.length).toBeGreaterThan(0);
      expect(item.length).toBeLessThanOrEqual(440);
    }
  });
});
