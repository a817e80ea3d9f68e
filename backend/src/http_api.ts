// The plain HTTP side on the Socket.IO port: JSON under "/api" and the installed content
// files under "/content/". Failures answer with a
// status outside 200-299 and a body {error}. The origin policy has passed the request
// before it gets here.

import type { IncomingMessage, ServerResponse } from "node:http";
import { randomInt } from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import { pipeline } from "node:stream/promises";
import { ByteBudget } from "./byte_budget";
import { ContentLibrary } from "./content_library";
import { MAX_COMPUTER_NAME_LENGTH, MAX_HTTP_BODY_BYTES, MAX_PAIRING_CODES } from "./limits";
import { RecordStore } from "./record_store";
import { networkAddresses } from "./network_addresses";
import { isObject } from "./records";
import { RequestError } from "./request_kit";

const PAIRING_CODE_LIFETIME_MS = 5 * 60 * 1000;

const CONTENT_POLICY = "default-src 'none'; img-src 'self' data:; media-src 'self'; style-src 'unsafe-inline'; sandbox";

// One range of "bytes=<first>-<last>", "bytes=<first>-" or "bytes=-<suffix length>", clamped
// to the file. null: no Range, or one not served as a range (another unit, several
// ranges, a malformed one), which gets the whole file.
function byteRange(header: string | undefined, size: number): { start: number; end: number } | "unsatisfiable" | null {
  const match = header === undefined ? null : /^bytes=(\d*)-(\d*)$/.exec(header.trim());
  if (!match || (match[1] === "" && match[2] === "")) return null;
  if (match[1] === "") {
    const suffix = Number(match[2]);
    if (suffix === 0 || size === 0) return "unsatisfiable";
    return { start: Math.max(0, size - suffix), end: size - 1 };
  }
  const start = Number(match[1]);
  if (match[2] !== "" && Number(match[2]) < start) return null;
  if (start >= size) return "unsatisfiable";
  return { start, end: match[2] === "" ? size - 1 : Math.min(Number(match[2]), size - 1) };
}

export class HttpError extends Error {
  constructor(readonly status: number, message: string) {
    super(message);
  }
}

export function send(res: ServerResponse, status: number, body: unknown): void {
  const text = JSON.stringify(body);
  res.writeHead(status, { "Content-Type": "application/json; charset=utf-8", "Content-Length": Buffer.byteLength(text) });
  res.end(text);
}

// Past this much more, a body that is already too large is no longer read to its end:
// the connection closes after the answer instead.
const MAX_DRAINED_BYTES = 64 * 1024 * 1024;

// Reads the body whole. One too large is still read to its end (and dropped), so the 413
// answer leaves the connection usable for the next request; one far too large closes it.
// A body of a stated length is read into one buffer of that length, never copied again.
export function readJson(req: IncomingMessage, res: ServerResponse, limit = MAX_HTTP_BODY_BYTES): Promise<Record<string, unknown>> {
  return new Promise((resolve, reject) => {
    const stated = statedLength(req);
    const whole = stated !== null && stated <= limit ? Buffer.allocUnsafe(stated) : null;
    const chunks: Buffer[] = [];
    let size = 0;
    let settled = false;
    const finish = (outcome: () => void) => {
      if (settled) return;
      settled = true;
      outcome();
    };
    req.on("data", (chunk: Buffer) => {
      if (whole && size + chunk.length <= whole.length) chunk.copy(whole, size);
      else if (size + chunk.length <= limit) chunks.push(chunk);
      else chunks.length = 0;
      size += chunk.length;
      if (size > limit + MAX_DRAINED_BYTES) {
        res.setHeader("Connection", "close");
        req.pause();
        finish(() => reject(new HttpError(413, "Request body is too large")));
      }
    });
    req.on("error", (err) => finish(() => reject(err)));
    req.on("end", () => {
      if (size > limit) return finish(() => reject(new HttpError(413, "Request body is too large")));
      if (size === 0) return finish(() => resolve({}));
      let body: unknown;
      try {
        const bytes = whole && size === whole.length ? whole : Buffer.concat(chunks);
        body = JSON.parse(bytes.toString("utf8"));
      } catch {
        return finish(() => reject(new HttpError(400, "Request body is not valid JSON")));
      }
      if (!isObject(body)) return finish(() => reject(new HttpError(400, "Request body must be a JSON object")));
      finish(() => resolve(body as Record<string, unknown>));
    });
  });
}

// The body's length as the request states it, or null (a chunked body).
export function statedLength(req: IncomingMessage): number | null {
  const header = req.headers["content-length"];
  return header !== undefined && /^\d{1,15}$/.test(header) ? Number(header) : null;
}

// Bounds the memory that large bodies take while they are read and worked on: each takes
// its share of `budget` bytes (byte_budget.ts) from before it is read until its work is
// done, those that do not fit wait their turn unread, which holds them back on their
// connections, and past `queue` waiting ones a request is answered at once that the backend is busy.
export class BodyAdmission {
  private readonly budget: ByteBudget;

  constructor(
    budget: number,
    private readonly queue: number,
    private readonly busy: string,
  ) {
    this.budget = new ByteBudget(budget);
  }

  // Runs `work` once the body of `req` is admitted; `largest` is what a body may be.
  async run<T>(req: IncomingMessage, res: ServerResponse, largest: number, work: () => Promise<T>): Promise<T> {
    const stated = statedLength(req);
    // A body over the limit is read only to be dropped: it takes no memory.
    const bytes = stated === null ? largest : stated > largest ? 0 : stated;
    if (!this.budget.fits(bytes) && this.budget.waiting >= this.queue) {
      // Read to its end and dropped, as a body over its limit is, so the answer arrives;
      // one of no stated length is not read, and the connection closes after the answer.
      if (stated === null) res.setHeader("Connection", "close");
      else await new Promise<void>((resolve) => req.on("end", resolve).on("close", resolve).on("error", resolve).resume());
      throw new HttpError(503, this.busy);
    }
    const share = this.budget.take(bytes);
    if (share.waiting) {
      await new Promise<void>((resolve, reject) => {
        share.whenAdmitted(resolve);
        // A client that leaves while it waits gives up its turn.
        req.once("close", () => {
          if (!share.waiting) return;
          share.release();
          reject(new HttpError(400, "The request was cut short"));
        });
      });
    }
    try {
      return await work();
    } finally {
      share.release();
    }
  }
}

function pathOf(url: string | undefined): string {
  try {
    return new URL(url ?? "/", "http://localhost").pathname;
  } catch {
    throw new HttpError(400, "The request path is not a valid address");
  }
}

function decodedSegment(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    throw new HttpError(400, `"${segment}" in the path is not valid percent-encoding`);
  }
}

/** Routes served beside these: true when the route was theirs and is answered. */
// A route kept in a file of its own: true when it answered the request.
export type HttpRoute = (req: IncomingMessage, res: ServerResponse, path: string, method: string) => Promise<boolean>;

export interface PairingCode {
  code: string;
  expires: number;
  computerName: string;
}

export class HttpApi {
  // Codes live in memory only: a code is worth nothing after a restart. The newest
  // MAX_PAIRING_CODES are kept; an older one lapses early.
  private readonly pairingCodes: PairingCode[] = [];

  constructor(
    private readonly store: RecordStore,
    private readonly port: number,
    private readonly library: ContentLibrary,
    // Routes kept in files of their own; each answers its paths and passes on the rest.
    private readonly routes: readonly HttpRoute[] = [],
  ) {}

  // origin: the request's allowed Origin, or null when it came without one.
  handle(req: IncomingMessage, res: ServerResponse, origin: string | null): void {
    this.route(req, res, origin).catch((err: unknown) => {
      if (err instanceof HttpError) return send(res, err.status, { error: err.message });
      if (err instanceof RequestError) return send(res, 500, { error: err.message });
      process.stderr.write(`HTTP ${req.method} ${req.url} failed: ${(err as Error).stack ?? err}\n`);
      if (!res.headersSent) send(res, 500, { error: "Internal error" });
    });
  }

  private async route(req: IncomingMessage, res: ServerResponse, origin: string | null): Promise<void> {
    if (origin) {
      res.setHeader("Access-Control-Allow-Origin", origin);
      res.setHeader("Vary", "Origin");
    }
    const method = req.method ?? "GET";
    if (method === "OPTIONS") {
      res.writeHead(204, {
        "Access-Control-Allow-Methods": "GET, POST, PUT, DELETE, OPTIONS",
        "Access-Control-Allow-Headers": "Content-Type, Authorization",
        "Access-Control-Max-Age": "600",
      });
      res.end();
      return;
    }

    const path = pathOf(req.url);
    for (const route of this.routes) if (await route(req, res, path, method)) return;
    const deviceMatch = /^\/api\/devices\/([^/]+)$/.exec(path);

    if (path === "/api/network/interfaces" && method === "GET") {
      return send(res, 200, { success: true, ipAddresses: networkAddresses() });
    }
    if (path === "/api/devices" && method === "GET") {
      return send(res, 200, { success: true, devices: this.store.data.devices });
    }
    if (deviceMatch && method === "DELETE") {
      const id = decodedSegment(deviceMatch[1]);
      await this.store.transact((records) => {
        if (!records.devices.some((d) => d.id === id)) throw new HttpError(404, "Device not found");
        records.devices = records.devices.filter((d) => d.id !== id);
      });
      return send(res, 200, { success: true });
    }
    if (path === "/api/pairing/generate" && method === "POST") {
      const body = await readJson(req, res);
      return send(res, 200, this.generatePairingCode(body.computerName));
    }
    if (path.startsWith("/content/")) {
      if (method !== "GET" && method !== "HEAD") throw new HttpError(405, `${method} is not allowed on ${path}`);
      return this.sendContentFile(req, res, path.slice("/content/".length));
    }
    const known = ["/api/network/interfaces", "/api/devices", "/api/pairing/generate"].includes(path) || deviceMatch;
    throw known ? new HttpError(405, `${method} is not allowed on ${path}`) : new HttpError(404, "Not found");
  }

  // Content files are data, never a page of this origin: the policy runs no script in
  // them (an SVG opened on its own included) and gives them an origin of their own.
  // A single byte range is served as such (videos seek); anything else gets the whole file.
  private async sendContentFile(req: IncomingMessage, res: ServerResponse, rest: string): Promise<void> {
    const found = this.library.resolve(rest);
    if (!found) throw new HttpError(404, "Not found");
    const { size, mtime } = await fs.promises.stat(found.file);
    const lastModified = mtime.toUTCString();
    const headers: Record<string, string | number> = {
      "Content-Type": found.mediaType,
      "Cache-Control": "no-cache",
      "Last-Modified": lastModified,
      "Accept-Ranges": "bytes",
      "Content-Security-Policy": CONTENT_POLICY,
      "X-Content-Type-Options": "nosniff",
    };
    const ifRange = req.headers["if-range"];
    const range = ifRange === undefined || ifRange === lastModified ? byteRange(req.headers.range, size) : null;
    if (range === "unsatisfiable") {
      res.writeHead(416, { ...headers, "Content-Range": `bytes */${size}`, "Content-Length": 0 });
      return void res.end();
    }
    if (range) {
      res.writeHead(206, { ...headers, "Content-Range": `bytes ${range.start}-${range.end}/${size}`, "Content-Length": range.end - range.start + 1 });
    } else {
      res.writeHead(200, { ...headers, "Content-Length": size });
    }
    if (req.method === "HEAD") return void res.end();
    await pipeline(fs.createReadStream(found.file, range ? { start: range.start, end: range.end } : {}), res);
  }

  private generatePairingCode(computerName: unknown) {
    if (computerName !== undefined && typeof computerName !== "string") throw new HttpError(400, "computerName must be text");
    if (computerName !== undefined && computerName.length > MAX_COMPUTER_NAME_LENGTH) {
      throw new HttpError(400, `computerName may be at most ${MAX_COMPUTER_NAME_LENGTH} characters long`);
    }
    const name = (computerName ?? "").trim() || os.hostname();
    const now = Date.now();
    for (let i = this.pairingCodes.length - 1; i >= 0; i--) if (this.pairingCodes[i].expires <= now) this.pairingCodes.splice(i, 1);
    const code = String(randomInt(0, 1_000_000)).padStart(6, "0");
    const entry: PairingCode = { code, expires: now + PAIRING_CODE_LIFETIME_MS, computerName: name };
    this.pairingCodes.push(entry);
    if (this.pairingCodes.length > MAX_PAIRING_CODES) this.pairingCodes.splice(0, this.pairingCodes.length - MAX_PAIRING_CODES);
    return {
      success: true,
      code,
      expires: entry.expires,
      computerName: name,
      ipAddresses: networkAddresses(),
      certFingerprint: null,
      protocol: "ws",
      port: this.port,
    };
  }
}
