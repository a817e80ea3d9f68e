// Who may talk to the backend. Checked on every HTTP request on the port, Socket.IO's
// polling requests and WebSocket upgrades included, not only on the handshake: a session
// id is no pass.
//
// Browsers attach an Origin header to every WebSocket handshake and to every
// cross-origin or non-GET request, so a foreign web page always shows its origin and is
// refused. Requests without an Origin come from local programs (the shell, curl, tests),
// which can reach 127.0.0.1 anyway; they are let through. The Host check stops a page
// that rebinds its own host name to 127.0.0.1: its same-origin GETs carry no Origin
// but do carry its host name.
//
// A browser's request without an Origin is a same-origin GET, a navigation or an
// embedded image. Browsers mark every request they make with Sec-Fetch-Site, so such a
// request is let through only to the content files and uploaded button images (images the
// UI shows, from another origin and without Origin), both served with a policy that runs
// no script: a document of this origin, such as an SVG opened from "/content/", never
// reaches the API or the link.

import type { IncomingMessage } from "node:http";
import { BUTTON_ASSET_PREFIX } from "./button_assets";

// A host and an optional port, nothing else ("localhost:5000@evil.example" is no local
// host). "[::1]" never reaches us: we listen on IPv4 loopback only.
const LOCAL_HOST = /^(?:localhost|127\.0\.0\.1)(?::(\d{1,5}))?$/i;

export type AccessVerdict = { allowed: true; origin: string | null } | { allowed: false; reason: string };

function isLocalHost(hostHeader: string): boolean {
  const match = LOCAL_HOST.exec(hostHeader);
  return match !== null && (match[1] === undefined || Number(match[1]) <= 65535);
}

const READABLE_PREFIXES = ["/content/", BUTTON_ASSET_PREFIX];

function isContentRead(req: IncomingMessage): boolean {
  const url = req.url ?? "";
  return (req.method === "GET" || req.method === "HEAD") && READABLE_PREFIXES.some((prefix) => url.startsWith(prefix));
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
    if (!host || !isLocalHost(host)) return { allowed: false, reason: "Host not allowed" };
    const origin = req.headers.origin;
    if (origin === undefined) {
      const fromBrowser = req.headers["sec-fetch-site"] !== undefined;
      if (fromBrowser && !isContentRead(req)) return { allowed: false, reason: "Origin not allowed" };
      return { allowed: true, origin: null };
    }
    if (!this.isAllowedOrigin(origin)) return { allowed: false, reason: "Origin not allowed" };
    return { allowed: true, origin };
  }
}
