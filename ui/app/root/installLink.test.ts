import { afterEach, describe, expect, it, vi } from 'vitest';
import { listingFromLinks, parseInstallLink } from './installLink';

afterEach(() => vi.restoreAllMocks());

describe('install links', () => {
  it.each([
    ['vantel://install?bundle=abc123', { kind: 'install', listingId: 'abc123' }],
    ['vantel://install/?bundle=Ab_9-z&utm=x', { kind: 'install', listingId: 'Ab_9-z' }],
    ['vantel://open?bundle=abc123', { kind: 'other' }],
    ['https://vantel.example/install?bundle=abc123', { kind: 'other' }],
    ['vantel://install', { kind: 'other' }],
    ['vantel://install?bundle=', { kind: 'other' }],
    ['vantel://install?other=abc', { kind: 'other' }],
    ['vantel://install?bundle=..%2F..%2Fapi%2Fadmin', { kind: 'bad-id', bundle: '../../api/admin' }],
    ['vantel://install?bundle=a%20b', { kind: 'bad-id', bundle: 'a b' }],
    ['vantel://install?bundle=ab%3Fx%3D1', { kind: 'bad-id', bundle: 'ab?x=1' }],
    ['vantel://install?bundle=%C3%A9t%C3%A9', { kind: 'bad-id', bundle: 'été' }],
    [`vantel://install?bundle=${'a'.repeat(128)}`, { kind: 'install', listingId: 'a'.repeat(128) }],
    [`vantel://install?bundle=${'a'.repeat(129)}`, { kind: 'bad-id', bundle: 'a'.repeat(129) }],
    ['not a url', { kind: 'unparsable' }],
  ])('%s', (text, expected) => {
    expect(parseInstallLink(text)).toEqual(expected);
  });

  it('takes the last install link of a delivery and warns about the rest', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(listingFromLinks(['vantel://install?bundle=one', '::bad', 'vantel://install?bundle=two', 'vantel://install?bundle=t%2Fw'])).toBe('two');
    expect(warn).toHaveBeenCalledWith('[deep-link] Failed to parse URL:', '::bad');
    expect(warn).toHaveBeenCalledTimes(2);
    expect(listingFromLinks([])).toBeNull();
  });
});
