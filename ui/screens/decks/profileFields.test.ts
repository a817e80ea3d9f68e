import { describe, expect, it } from 'vitest';
import {
  acceptsImage,
  marketplaceDraft,
  matchingProfiles,
  moveItem,
  previewsToAdd,
  priceCents,
  priceText,
  profilePageCount,
  screensaverFields,
  screensaverMode,
  withoutTrigger,
  type MarketplaceInput,
} from './profileFields';
import { formatCreatedDate, formatLastSeen } from './cardDates';

describe('price', () => {
  it.each([
    ['4.99', 499],
    ['2.5', 250],
    ['-3', 0],
    ['', 0],
    ['  ', 0],
    ['0.015', 2],
    ['19.999', 2000],
    ['abc', 0],
  ])('%j is saved as %i cents', (text, cents) => {
    expect(priceCents(text)).toBe(cents);
  });

  it.each([
    [499, '4.99'],
    [0, '0.00'],
    [undefined, '0.00'],
  ])('%j cents read as %s', (cents, text) => {
    expect(priceText(cents)).toBe(text);
  });
});

describe('marketplace details', () => {
  const empty: MarketplaceInput = { priceText: '', categories: [], tagsText: ' , ', ageRestricted: false, hasThumbnail: false, previewCount: 0 };
  it.each([
    ['nothing given', {}, null],
    ['a price', { priceText: '4.99' }, { priceCents: 499, categories: [], tags: [], ageRestricted: false }],
    ['categories in the order chosen', { categories: ['Music', 'Gaming'] }, { priceCents: 0, categories: ['Music', 'Gaming'], tags: [], ageRestricted: false }],
    ['tags', { tagsText: ' obs, , streaming ' }, { priceCents: 0, categories: [], tags: ['obs', 'streaming'], ageRestricted: false }],
    ['the mature flag', { ageRestricted: true }, { priceCents: 0, categories: [], tags: [], ageRestricted: true }],
    ['only a thumbnail', { hasThumbnail: true }, { priceCents: 0, categories: [], tags: [], ageRestricted: false }],
    ['only previews', { previewCount: 2 }, { priceCents: 0, categories: [], tags: [], ageRestricted: false }],
  ])('with %s', (_name, change, draft) => {
    expect(marketplaceDraft({ ...empty, ...change })).toEqual(draft);
  });
});

describe('screensaver choice', () => {
  it.each([
    [true, 'override'],
    [false, 'disabled'],
    [null, 'inherit'],
    [undefined, 'inherit'],
    ['true', 'inherit'],
  ])('screensaverEnabled %j opens as %s', (enabled, mode) => {
    expect(screensaverMode(enabled)).toBe(mode);
  });

  it.each([
    ['override', { screensaverEnabled: true, screensaverIdleTimeoutMinutes: 5, screensaverAssetId: 's1' }],
    ['disabled', { screensaverEnabled: false, screensaverIdleTimeoutMinutes: null, screensaverAssetId: null }],
    ['inherit', { screensaverEnabled: null, screensaverIdleTimeoutMinutes: null, screensaverAssetId: null }],
  ] as const)('%s saves %j', (mode, fields) => {
    expect(screensaverFields(mode, 5, 's1')).toEqual(fields);
  });
});

describe('images', () => {
  const file = (type: string, size = 100) => ({ type, size, name: type });
  it.each([
    ['a PNG', file('image/png'), true],
    ['an SVG', file('image/svg+xml'), true],
    ['10 MiB exactly', file('image/jpeg', 10 * 1024 * 1024), true],
    ['one byte more', file('image/jpeg', 10 * 1024 * 1024 + 1), false],
    ['a PDF', file('application/pdf'), false],
    ['a BMP', file('image/bmp'), false],
  ])('accepts %s: %s', (_name, f, ok) => {
    expect(acceptsImage(f)).toBe(ok);
  });

  it('takes the first picked previews that fit, then drops the unacceptable ones', () => {
    const seven = Array.from({ length: 7 }, (_, i) => ({ ...file('image/png'), name: `p${i}` }));
    expect(previewsToAdd(seven, 0).map((f) => f.name)).toEqual(['p0', 'p1', 'p2', 'p3', 'p4']);
    const picked = [file('application/pdf'), { ...file('image/png'), name: 'ok' }, { ...file('image/png'), name: 'late' }];
    expect(previewsToAdd(picked, 3).map((f) => f.name)).toEqual(['ok']);
    expect(previewsToAdd(picked, 5)).toEqual([]);
  });
});

describe('profile list', () => {
  it.each([
    [{ pageCount: 4, pages: ['a'] }, 4],
    [{ pageCount: 0, pages: ['a', 'b'] }, 2],
    [{}, 0],
  ])('%j shows %i pages', (profile, count) => {
    expect(profilePageCount(profile)).toBe(count);
  });

  it('searches names ignoring case, never matching a nameless profile', () => {
    const profiles = [{ name: 'OBS Main' }, { name: 'Gaming' }, {}, { name: 'my obs' }];
    expect(matchingProfiles(profiles, 'obs')).toEqual([{ name: 'OBS Main' }, { name: 'my obs' }]);
    expect(matchingProfiles(profiles, '')).toHaveLength(4);
  });

  it('moving the first of four onto the third gives 2, 3, 1, 4', () => {
    expect(moveItem(['1', '2', '3', '4'], 0, 2)).toEqual(['2', '3', '1', '4']);
    expect(moveItem(['1', '2', '3', '4'], 3, 0)).toEqual(['4', '1', '2', '3']);
  });

  it('removing a trigger removes every entry of that process', () => {
    const elite = { type: 'process' as const, processName: 'EliteDangerous64.exe', onExit: 'back' };
    const obs = { type: 'process' as const, processName: 'obs64.exe', onExit: 'none' };
    expect(withoutTrigger([elite, obs, { ...elite, onExit: 'none' }], elite)).toEqual([obs]);
  });
});

describe('card dates', () => {
  it('shows a creation date with the year and a last-seen date without', () => {
    const date = new Date(2026, 0, 5, 15, 7);
    expect(formatCreatedDate(date.toISOString())).toBe('Jan 5, 2026, 3:07 PM');
    expect(formatLastSeen(date.getTime())).toBe('Jan 5, 3:07 PM');
  });

  it.each([undefined, null, '', 'yesterday', {}])('%j is no date', (value) => {
    expect(formatCreatedDate(value)).toBeNull();
    expect(formatLastSeen(value)).toBe('Unknown');
  });
});
