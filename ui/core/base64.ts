// The standard Base64 (with padding) of what the user uploads. Bytes go in
// slices, so no single step handles a whole large file; the one or two bytes
// at the end of a slice that do not fill a group of three wait for the next
// one, so the slices join into one continuous encoding with padding only at
// its end.

/** How many bytes the encoder takes at a time. */
export const BASE64_SLICE_BYTES = 8192;
// How much of a file is read at once; the reads are then encoded slice by slice.
const READ_BLOCK_BYTES = BASE64_SLICE_BYTES * 128;

function encodeWhole(bytes: Uint8Array): string {
  return btoa(String.fromCharCode(...bytes));
}

export class Base64Encoder {
  private carry: Uint8Array = new Uint8Array(0);
  private readonly parts: string[] = [];

  /** Adds the next bytes: at most one slice is worked on at a time. */
  push(bytes: Uint8Array): void {
    for (let at = 0; at < bytes.length; at += BASE64_SLICE_BYTES) this.pushSlice(bytes.subarray(at, at + BASE64_SLICE_BYTES));
  }

  /** The encoding of every byte pushed. */
  finish(): string {
    if (this.carry.length > 0) this.parts.push(encodeWhole(this.carry));
    this.carry = new Uint8Array(0);
    return this.parts.join('');
  }

  private pushSlice(slice: Uint8Array): void {
    let bytes = slice;
    if (this.carry.length > 0) {
      bytes = new Uint8Array(this.carry.length + slice.length);
      bytes.set(this.carry);
      bytes.set(slice, this.carry.length);
    }
    const whole = bytes.length - (bytes.length % 3);
    if (whole > 0) this.parts.push(encodeWhole(bytes.subarray(0, whole)));
    this.carry = bytes.slice(whole);
  }
}

export function encodeBase64(bytes: Uint8Array): string {
  const encoder = new Base64Encoder();
  encoder.push(bytes);
  return encoder.finish();
}

/** A file's bytes as Base64, read a block at a time so the file is never held whole. */
export async function encodeBlobBase64(blob: Blob): Promise<string> {
  const encoder = new Base64Encoder();
  for (let at = 0; at < blob.size; at += READ_BLOCK_BYTES) {
    encoder.push(new Uint8Array(await blob.slice(at, at + READ_BLOCK_BYTES).arrayBuffer()));
  }
  return encoder.finish();
}

/** A file as a data URL ("data:<type>;base64,..."), of its own type or the one given. */
export async function dataUrlOf(blob: Blob, type = blob.type): Promise<string> {
  return `data:${type || 'application/octet-stream'};base64,${await encodeBlobBase64(blob)}`;
}
