import { describe, expect, it } from 'vitest';
import type { Button } from '../records/Button';
import type { Page, Placement } from '../records/Page';
import type { PinnedButtonRef, Profile } from '../records/Profile';
import { mergePinnedButtons } from './mergePinnedButtons';

const library: Record<string, Button> = {
  b1: { id: 'b1', name: 'Scene', color: '#111111' },
  b2: { id: 'b2', name: 'Mute' },
};
const lookup = (id: string) => library[id];

const own: Placement = { id: 'pl1', button: library.b2, position: { x: 50, y: 50 }, size: { width: 15, height: 15 } };

function page(extra: Partial<Page> = {}): Page {
  return { id: 'page1', profileId: 'A', buttons: [], ...extra };
}
function profile(pinnedButtons: unknown): Profile {
  return { id: 'A', pinnedButtons: pinnedButtons as PinnedButtonRef[] };
}

const fromOther = {
  buttonId: 'b1',
  sourcePageId: 'page0',
  sourcePlacementPosition: { x: 30, y: 40 },
  sourcePlacementSize: { width: 12, height: 8 },
};

describe('mergePinnedButtons', () => {
  const skipped: { name: string; page: Page; pins: unknown }[] = [
    { name: 'button already placed on the page', page: page({ buttons: [{ ...own, button: library.b1 }] }), pins: ['b1'] },
    { name: 'page the button was pinned from', page: page(), pins: [{ ...fromOther, sourcePageId: 'page1' }] },
    { name: 'hidden on this page', page: page({ unpinnedButtonIds: ['b1'] }), pins: ['b1'] },
    { name: 'button not in the library', page: page(), pins: ['gone'] },
    { name: 'entry without an id', page: page(), pins: [{ sourcePageId: 'page0' }, '', null] },
    { name: 'pinned list that is not a list', page: page(), pins: { b1: true } },
  ];

  it.each(skipped)('adds nothing for: $name', ({ page: p, pins }) => {
    const merged = mergePinnedButtons(p, profile(pins), lookup);
    expect(merged.filter((m) => m._isPinned)).toEqual([]);
  });

  const geometry: { name: string; pin: unknown; override?: object; position: object; size: object }[] = [
    { name: 'text entry, no override', pin: 'b1', position: { x: 0, y: 0 }, size: { width: 10, height: 10 } },
    { name: 'entry with its source geometry', pin: fromOther, position: { x: 30, y: 40 }, size: { width: 12, height: 8 } },
    {
      name: 'override size only keeps the source position',
      pin: fromOther,
      override: { size: { width: 20, height: 20 } },
      position: { x: 30, y: 40 },
      size: { width: 20, height: 20 },
    },
    {
      name: 'override position on a text entry keeps the default size',
      pin: 'b1',
      override: { position: { x: 70, y: 5 } },
      position: { x: 70, y: 5 },
      size: { width: 10, height: 10 },
    },
  ];

  it.each(geometry)('geometry: $name', ({ pin, override, position, size }) => {
    const p = page({ pinnedOverrides: override ? { b1: override } : undefined });
    const [copy] = mergePinnedButtons(p, profile([pin]), lookup);
    expect(copy).toEqual({ id: 'pinned-b1', button: library.b1, position, size, _isPinned: true, _sourceButtonId: 'b1' });
  });

  it('lays the override button fields over the library record without changing it', () => {
    const p = page({ pinnedOverrides: { b1: { button: { color: '#FF0000' } } } });
    const [copy] = mergePinnedButtons(p, profile(['b1']), lookup);
    expect(copy.button).toEqual({ id: 'b1', name: 'Scene', color: '#FF0000' });
    expect(library.b1.color).toBe('#111111');
  });

  it('ignores overrides and hidden ids of the wrong shape', () => {
    const p = page({
      pinnedOverrides: [{ size: { width: 99, height: 99 } }] as unknown as Page['pinnedOverrides'],
      unpinnedButtonIds: 'b1' as unknown as string[],
    });
    const [copy] = mergePinnedButtons(p, profile(['b1']), lookup);
    expect(copy.size).toEqual({ width: 10, height: 10 });
  });

  it("keeps the page's placements first, drops empty ones, pinned copies follow in pin order", () => {
    const p = page({ buttons: [own, null as unknown as Placement] });
    const merged = mergePinnedButtons(p, profile(['b1', 'b2']), lookup);
    expect(merged.map((m) => m.id)).toEqual(['pl1', 'pinned-b1']);
  });

  it('gives an empty list without a page, and the own placements without a profile', () => {
    expect(mergePinnedButtons(null, profile(['b1']), lookup)).toEqual([]);
    expect(mergePinnedButtons(page({ buttons: [own] }), null, lookup)).toEqual([own]);
  });
});
