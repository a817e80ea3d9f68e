// The signed-in account: the claims of the account token's payload.
export type Account = Record<string, unknown>;

/**
 * The payload of a JSON Web Token: three "."-separated parts, the second
 * base64url-encoded UTF-8 JSON text of an object. Anything else gives null.
 */
export function decodeTokenPayload(token: string): Account | null {
  const parts = token.split('.');
  if (parts.length !== 3) return null;
  const b64 = parts[1].replace(/=+$/, '').replace(/-/g, '+').replace(/_/g, '/');
  if (!/^[A-Za-z0-9+/]*$/.test(b64) || b64.length % 4 === 1) return null;
  try {
    const raw = atob(b64 + '='.repeat((4 - (b64.length % 4)) % 4));
    const bytes = Uint8Array.from(raw, (c) => c.charCodeAt(0));
    const parsed: unknown = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as Account) : null;
  } catch {
    return null;
  }
}
