// Who may talk to the backend.
//
// Browsers attach an Origin header to every WebSocket handshake and to every
// cross-origin or non-GET request, so a foreign web page always shows its origin and is
// refused. Requests without an Origin come from local programs (the shell, curl, tests),
// which can reach 127.0.0.1 anyway; they are let through. The Host check stops a page
// that rebinds its own host name to 127.0.0.1: its same-origin GETs carry no Origin
// but do carry its host name.

import type { IncomingMessage } from "node:http";

const LOCAL_HOSTS = new Set(["localhost", "127.0.0.1"]);

export type AccessVerdict = { allowed: true; origin: string | null } | { allowed: false; reason: string };

function hostName(hostHeader: string): string {
  // "[::1]:5000" never reaches us (we listen on IPv4 loopback only), so a plain split serves.
  const colon = hostHeader.lastIndexOf(":");
  return (colon >= 0 ? hostHeader.slice(0, colon) : hostHeader).toLowerCase();
}

export class OriginPolicy {
  private readonly origins: Set<string>;

  constructor(allowedOrigins: readonly string[]) {
    this.origins = new Set(allowedOrigins);
  }

  isAllowedOrigin(origin: string): boolean {
    return this.origins.has(origin);
  }

  check(req: IncomingMessage): AccessVerdict {
    const host = req.headers.host;
    if (!host || !LOCAL_HOSTS.has(hostName(host))) return { allowed: false, reason: "Host not allowed" };
    const origin = req.headers.origin;
    if (origin === undefined) return { allowed: true, origin: null };
    if (!this.isAllowedOrigin(origin)) return { allowed: false, reason: "Origin not allowed" };
    return { allowed: true, origin };
  }
}
