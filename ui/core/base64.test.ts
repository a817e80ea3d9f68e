import { describe, expect, it } from 'vitest';
import { BASE64_SLICE_BYTES, Base64Encoder, dataUrlOf, encodeBase64, encodeBlobBase64 } from './base64';

// Bytes that differ from slice to slice, so a slice joined in the wrong place shows.
function bytesOf(size: number): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i++) bytes[i] = (i * 7 + (i >> 8)) & 0xff;
  return bytes;
}

const oneShot = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');

describe('the upload encoder', () => {
  // 8192 is no multiple of 3: every slice but the last leaves bytes over.
  const sizes = [0, 1, 2, 3, 8191, BASE64_SLICE_BYTES, 8193, 16385, 3 * BASE64_SLICE_BYTES + 2];

  it.each(sizes)('encodes %i bytes as one continuous encoding', (size) => {
    const bytes = bytesOf(size);
    const encoded = encodeBase64(bytes);
    expect(encoded).toBe(oneShot(bytes));
    // Padding only at the very end.
    expect(encoded.replace(/=+$/, '')).not.toContain('=');
  });

  it.each(sizes)('reads a file of %i bytes in blocks into the same encoding', async (size) => {
    const bytes = bytesOf(size);
    expect(await encodeBlobBase64(new Blob([bytes]))).toBe(oneShot(bytes));
  });

  it('joins pushes of any length, a byte at a time too', () => {
    const bytes = bytesOf(20000);
    const encoder = new Base64Encoder();
    const cuts = [1, 1, 4, 8191, 2, 8193, 3];
    let at = 0;
    for (const cut of cuts) {
      encoder.push(bytes.subarray(at, at + cut));
      at += cut;
    }
    encoder.push(bytes.subarray(at));
    expect(encoder.finish()).toBe(oneShot(bytes));
  });

  it('reads a file larger than one read block', async () => {
    const bytes = bytesOf(BASE64_SLICE_BYTES * 128 * 2 + 5);
    expect(await encodeBlobBase64(new Blob([bytes]))).toBe(oneShot(bytes));
  });

  it('makes a data URL of the file type, or of the type given, or a generic one', async () => {
    const bytes = bytesOf(4);
    expect(await dataUrlOf(new Blob([bytes], { type: 'image/png' }))).toBe(`data:image/png;base64,${oneShot(bytes)}`);
    expect(await dataUrlOf(new Blob([bytes]), 'image/gif')).toBe(`data:image/gif;base64,${oneShot(bytes)}`);
    expect(await dataUrlOf(new Blob([bytes]))).toBe(`data:application/octet-stream;base64,${oneShot(bytes)}`);
  });
});
