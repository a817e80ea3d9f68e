import { describe, expect, it } from 'vitest';
import type { ContentItem } from '../../../protocol';
import { iconCountLine, isBackendUnreachable, isVideoFile, packView, placementLabel, usedOnText, withPack } from './library';

describe('the backend out of reach', () => {
  it.each([
    ['Unable to reach desktop backend', true],
    ['Socket Not Connected', true],
    ['Failed to load', false],
    ['', false],
    [null, false],
    [undefined, false],
  ])('%j: %s', (message, unreachable) => {
    expect(isBackendUnreachable(message)).toBe(unreachable);
  });
});

describe('pack records', () => {
  it('reads a pack, dropping asset paths that are not text', () => {
    const view = packView({ id: 'p', name: '', assetPaths: ['a/p/x.png', 4, ''], source: 'local-upload' } as unknown as ContentItem);
    expect(view).toEqual({ id: 'p', name: 'p', author: null, assets: ['a/p/x.png'], uploaded: true });
  });

  it.each([[null], [{ name: 'no id' }], [{ id: 3 }]])('refuses %j, which then costs only its card', (record) => {
    expect(() => packView(record as unknown as ContentItem)).toThrow();
  });

  it('puts a changed pack in its place and a new one first', () => {
    const a = { id: 'a', name: 'A', assetPaths: [] };
    const b = { id: 'b', name: 'B', assetPaths: [] };
    expect(withPack([a, b], { ...b, name: 'B2' }).map((p) => p.name)).toEqual(['A', 'B2']);
    expect(withPack([a], b).map((p) => p.id)).toEqual(['b', 'a']);
  });
});

describe('card texts', () => {
  it.each([
    [1, null, ' · by ', '1 icon'],
    [3, 'Ann', ' · by ', '3 icons · by Ann'],
    [0, 'Ann', ' by ', '0 icons by Ann'],
  ] as const)('%d icons by %s', (count, author, joiner, text) => {
    expect(iconCountLine(count, author, joiner)).toBe(text);
  });

  it('counts pages, tells videos and labels unnamed placements', () => {
    expect([usedOnText(1), usedOnText(2)]).toEqual(['Used on 1 page', 'Used on 2 pages']);
    expect([isVideoFile('clip.webm'), isVideoFile('a.MP4'), isVideoFile('a.gif')]).toEqual([true, true, false]);
    expect(placementLabel({ id: 'abcdefgh', button: { name: '' } })).toBe('Button abcdef');
    expect(placementLabel({ id: 'abcdefgh', button: { name: 'Go' } })).toBe('Go');
  });
});
