import { describe, expect, it } from 'vitest';
import { MemoryStorage } from '../../test/memoryStorage';
import { ORDER_KEY, collapsedKey, groupsKey, readList, writeList } from './libraryStorage';

describe('the library in local storage', () => {
  it('keeps the order for all profiles and the groups and collapsed groups per profile', () => {
    expect(ORDER_KEY).toBe('vantel_buttonLibrary_order');
    expect([groupsKey('p1'), collapsedKey('p1')]).toEqual(['vantel_buttonLibrary_groups_p1', 'vantel_buttonLibrary_collapsed_p1']);
    expect([groupsKey(''), collapsedKey(null)]).toEqual(['vantel_buttonLibrary_groups', 'vantel_buttonLibrary_collapsed']);
  });

  it.each([
    ['missing', null, []],
    ['unreadable', '{oops', []],
    ['not a list', '{"a":1}', []],
    ['a list with other values', '["a",1,null,"b"]', ['a', 'b']],
    ['a list', '["x","y"]', ['x', 'y']],
  ])('reads a %s entry', (_what, stored, list) => {
    const storage = new MemoryStorage();
    if (stored !== null) storage.setItem('k', stored);
    expect(readList(storage, 'k')).toEqual(list);
  });

  it('writes JSON, and storage that cannot be reached or written keeps nothing without failing', () => {
    const storage = new MemoryStorage();
    writeList(storage, 'k', ['a', 'b']);
    expect(storage.getItem('k')).toBe('["a","b"]');
    expect(readList(null, 'k')).toEqual([]);
    expect(() => writeList(null, 'k', ['a'])).not.toThrow();
    const full = { setItem: () => { throw new Error('QuotaExceeded'); }, getItem: () => { throw new Error('blocked'); } } as unknown as Storage;
    expect(() => writeList(full, 'k', ['a'])).not.toThrow();
    expect(readList(full, 'k')).toEqual([]);
  });
});
