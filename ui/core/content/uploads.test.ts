import { describe, expect, it } from 'vitest';
import { defaultDisplayName, encodingText, installedNotice, sizeText, uploadSizeRefusal, uploadTags } from './uploads';

const MIB = 1024 * 1024;
const LIMIT = 150 * MIB;

describe('upload size checks', () => {
  it.each([
    ['iconpacks', [60 * MIB, 60 * MIB, 60 * MIB], 'Total size (180.0 MB) exceeds the 150 MB limit.'],
    ['iconpacks', [LIMIT - 1, 1], null],
    ['iconpacks', [LIMIT, 1], 'Total size (150.0 MB) exceeds the 150 MB limit.'],
    ['iconpacks', [], null],
    ['backgrounds', [LIMIT], null],
    ['backgrounds', [LIMIT + 1], 'File is too large (150.0 MB). Maximum allowed size is 150 MB.'],
    ['screensavers', [200 * MIB], 'File is too large (200.0 MB). Maximum allowed size is 150 MB.'],
    ['screensavers', [LIMIT], null],
  ] as const)('%s of %j bytes: %s', (type, sizes, refusal) => {
    expect(uploadSizeRefusal(type, sizes)).toBe(refusal);
  });
});

describe('names and tags of an upload', () => {
  it.each([
    ['backgrounds', 'sunset.final.png', 'sunset.final'],
    ['backgrounds', '.png', 'Untitled'],
    ['screensavers', 'loop', 'loop'],
    ['iconpacks', 'a.png', 'My Icon Pack'],
  ] as const)('%s %s starts as %s', (type, file, name) => {
    expect(defaultDisplayName(type, file)).toBe(name);
  });

  it.each([
    ['a, ,b', ['a', 'b']],
    ['1,2,3,4,5,6,7', ['1', '2', '3', '4', '5']],
    ['abcdefghijklmnopqrstuvwxy', ['abcdefghijklmnopqrst']],
    [' , ', []],
  ])('%j gives %j', (text, tags) => {
    expect(uploadTags(text)).toEqual(tags);
  });
});

describe('upload texts', () => {
  it('counts files and megabytes while encoding, and names the pack when done', () => {
    expect(encodingText(2, 1.5 * MIB)).toBe('Encoding 2 files (1.5 MB)...');
    expect(encodingText(1, 0)).toBe('Encoding 1 file (0.0 MB)...');
    expect(installedNotice('Mine', true)).toBe('"Mine" updated successfully.');
    expect(installedNotice('Mine', false)).toBe('"Mine" installed successfully.');
  });

  it.each([
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [3000, '2.9 KB'],
    [MIB, '1.00 MB'],
  ])('%d bytes read %s', (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });
});
