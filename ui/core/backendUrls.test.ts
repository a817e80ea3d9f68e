import { describe, expect, it } from 'vitest';
import { assetUrl, assetUrlOn, contentUrl, cssUrl, getBackendUrl, toContentPath } from './backendUrls';
import { BACKEND_HTTPS_PORT, BACKEND_PORT } from './buildSettings';

const base = `http://localhost:${BACKEND_PORT}`;

describe('backend and content addresses', () => {
  it('has the backend base on the loopback', () => {
    expect(getBackendUrl()).toBe(base);
  });

  it.each([
    ['', ''],
    [undefined, ''],
    ['uploads/a.png', `${base}/uploads/a.png`],
    ['/uploads/a.png', `${base}/uploads/a.png`],
    ['https://cdn.example.com/icon.png', 'https://cdn.example.com/icon.png'],
  ])('asset %j -> %s', (ref, url) => {
    expect(assetUrl(ref)).toBe(url);
  });

  it('joins a reference to a base with a trailing "/" without doubling it', () => {
    expect(assetUrlOn('http://localhost:5000/', '/assets/buttons/a.png')).toBe('http://localhost:5000/assets/buttons/a.png');
    expect(assetUrlOn('http://localhost:5000//', 'assets/a.png')).toBe('http://localhost:5000/assets/a.png');
  });

  it.each([
    ['', ''],
    ['backgrounds/p/a.jpg', 'backgrounds/p/a.jpg'],
    [`${base}/content/backgrounds/p/a.jpg`, 'backgrounds/p/a.jpg'],
    [`https://192.168.1.4:${BACKEND_HTTPS_PORT}/content/icons/x.png`, 'icons/x.png'],
    ['https://cdn.example.com/a.jpg', 'https://cdn.example.com/a.jpg'],
  ])('content path of %j is %j', (value, path) => {
    expect(toContentPath(value)).toBe(path);
  });

  it.each([
    ['', undefined, ''],
    ['backgrounds/p/a.jpg', undefined, `${base}/content/backgrounds/p/a.jpg`],
    ['/backgrounds/p/a.jpg', '127.0.0.1', `http://127.0.0.1:${BACKEND_PORT}/content/backgrounds/p/a.jpg`],
    [`${base}/content/backgrounds/p/a.jpg`, '192.168.1.4', `https://192.168.1.4:${BACKEND_HTTPS_PORT}/content/backgrounds/p/a.jpg`],
    ['https://cdn.example.com/a.jpg', undefined, 'https://cdn.example.com/a.jpg'],
  ])('content %j on %s -> %s', (path, host, url) => {
    expect(contentUrl(path, host)).toBe(url);
  });

  it('keeps quotes and line breaks of an address from ending a CSS value', () => {
    expect(cssUrl('http://x/a"); background: red; ("\n')).toBe('url("http://x/a%22); background: red; (%22%0A")');
  });
});
