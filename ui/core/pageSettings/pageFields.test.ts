import { describe, expect, it } from 'vitest';
import type { Page } from '../records/Page';
import { backgroundPackId, fileNameOf, imageBackground, layoutEntry, pickerColor, searchBackgroundPacks, shownPageColor, uploadSizeProblem } from './pageFields';

const page = (fields: Partial<Page>) => ({ id: 'p', profileId: 'x', ...fields }) as Page;

describe('page settings fields', () => {
  it.each([
    ['a colour background', { background: { type: 'color', value: '#112233' }, color: '#445566' }, '#112233'],
    ['a colour background without a value', { background: { type: 'color', value: '' }, color: '#445566' }, '#445566'],
    ['the page colour', { color: '#445566' }, '#445566'],
    ['nothing', {}, '#5588FF'],
  ])('"Page Color" shows %s', (_what, fields, shown) => {
    expect(shownPageColor(page(fields as Partial<Page>))).toBe(shown);
  });

  it.each([
    [{ background: { type: 'image', value: '/assets/a.png' } }, true],
    [{ background: { type: 'url', value: 'backgrounds/p/a.png' } }, true],
    [{ background: { type: 'url', value: '' } }, false],
    [{ background: { type: 'color', value: '#000000' } }, false],
    [{ background: null }, false],
    [{}, false],
  ])('%j is an image background: %s', (fields, image) => {
    expect(imageBackground(page(fields as Partial<Page>)) !== null).toBe(image);
  });

  it.each([
    ['#AABBCC', '#aabbcc'],
    ['#AABBCC80', '#aabbcc'],
    ['red', '#000000'],
    ['#abc', '#000000'],
  ])('the picker shows %j as %j', (value, shown) => {
    expect(pickerColor(value)).toBe(shown);
  });

  it.each([
    ['12', 12],
    [' 2 ', 2],
    ['20', 20],
    ['25', null],
    ['1', null],
    ['', null],
    ['12.5', null],
    ['1e1', null],
    ['-3', null],
  ])('the grid size entry %j sends %s', (text, value) => {
    expect(layoutEntry(text)).toBe(value);
  });

  it.each([
    ['C:\\Users\\me\\Pictures\\sky.png', 'sky.png'],
    ['/home/me/sky night.webp', 'sky night.webp'],
    ['sky.gif', 'sky.gif'],
  ])('the file name of %j is %j', (path, name) => {
    expect(fileNameOf(path)).toBe(name);
  });

  it.each([
    [157_286_400, null],
    [157_286_401, 'File is too large (150.0 MB). Maximum is 150 MB.'],
    [2 * 1024 ** 3, 'File is too large (2048.0 MB). Maximum is 150 MB.'],
    [0, null],
  ])('a file of %i bytes: %s', (bytes, problem) => {
    expect(uploadSizeProblem(bytes)).toBe(problem);
  });

  it.each([
    [{ type: 'url', value: 'backgrounds/p1/a.jpg' }, 'p1'],
    [{ type: 'url', value: 'http://localhost:5000/content/backgrounds/p1/a.jpg' }, 'p1'],
    [{ type: 'url', value: 'iconpacks/p1/a.jpg' }, null],
    [{ type: 'image', value: 'backgrounds/p1/a.jpg' }, null],
    [{ type: 'url', value: 'backgrounds/a.jpg' }, null],
    [null, null],
  ])('the background %j comes from the pack %s', (background, id) => {
    expect(backgroundPackId(background as Page['background'])).toBe(id);
  });

  it.each([
    ['', ['sky', 'sea', 'odd']],
    ['SKY', ['sky']],
    ['calm', ['sea']],
    ['zzz', []],
  ])('searching the packs for %j keeps %j', (text, ids) => {
    const packs = [
      { id: 'sky', name: 'Blue Sky', tags: ['day'] },
      { id: 'sea', name: 'Sea', tags: ['Calm', 'water'] },
      { id: 'odd', name: 42, tags: 'calm' },
    ];
    expect(searchBackgroundPacks(packs, text).map((p) => p.id)).toEqual(ids);
  });
});
