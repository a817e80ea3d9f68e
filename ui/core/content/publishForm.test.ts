import { describe, expect, it } from 'vitest';
import { acceptedPreviews, bundleSizeEstimate, dataUrlExtension, dataUrlToFile, priceBlocksSubmit, thumbnailRefusal, typedPriceCents } from './publishForm';

const MIB = 1024 * 1024;
const img = (type: string, size = 10) => ({ type, size });

describe('images of a listing', () => {
  it.each([
    [img('image/png'), null],
    [img('image/svg+xml'), null],
    [img('image/png', 10 * MIB), null],
    [img('image/png', 12 * MIB), 'Image must be 10 MB or smaller'],
    [img('image/bmp'), 'Please select a JPEG, PNG, WebP, GIF, or SVG image'],
    [img('image/pngx'), 'Please select a JPEG, PNG, WebP, GIF, or SVG image'],
    [img(''), 'Please select a JPEG, PNG, WebP, GIF, or SVG image'],
  ])('thumbnail %j: %s', (file, refusal) => {
    expect(thumbnailRefusal(file)).toBe(refusal);
  });

  it('takes previews only while there is room, skipping wrong ones quietly', () => {
    const six = Array.from({ length: 6 }, (_, i) => ({ ...img('image/png'), i }));
    expect(acceptedPreviews(six, 0).map((f) => f.i)).toEqual([0, 1, 2, 3, 4]);
    expect(acceptedPreviews([img('image/png'), img('image/png')], 4)).toHaveLength(1);
    expect(acceptedPreviews([img('text/plain'), img('image/gif', 11 * MIB), img('image/gif')], 0)).toEqual([img('image/gif')]);
    expect(acceptedPreviews([img('image/png')], 5)).toEqual([]);
  });

  it('decodes saved images into files named by their media type', async () => {
    expect(dataUrlExtension('data:image/svg+xml;base64,AA==')).toBe('svg');
    expect(dataUrlExtension('data:;base64,AA==')).toBe('png');
    const file = dataUrlToFile('data:image/png;base64,iVBORw==', 'thumbnail');
    expect([file.name, file.type, file.size]).toEqual(['thumbnail.png', 'image/png', 4]);
    expect(() => dataUrlToFile('data:image/png,plain', 'x')).toThrow();
    expect(bundleSizeEstimate(4000)).toBe(3000);
  });
});

describe('the price field', () => {
  it.each([
    ['0.5', 50, true],
    ['0.99', 99, false],
    ['2.005', 201, false],
    ['0', 0, true],
    // A cleared field counts as 0, which the dialog turns into "Free".
    ['', 0, true],
    ['  ', 0, true],
    ['abc', null, true],
  ])('%j is %s cents; blocks a paid listing: %s', (text, cents, blocks) => {
    expect(typedPriceCents(text)).toBe(cents);
    expect(priceBlocksSubmit(true, cents)).toBe(blocks);
  });

  it('never blocks a free listing', () => {
    expect(priceBlocksSubmit(false, null)).toBe(false);
  });
});
