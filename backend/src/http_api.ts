// The plain HTTP side on the Socket.IO port: JSON under "/api" and the installed content
// files under "/content/". Failures answer with a
// status outside 200-299 and a body {error}. The origin policy has passed the request
// before it gets here.

import type { IncomingMessage, ServerResponse } from "node:http";
import { randomInt } from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import { pipeline } from "node:stream/promises";
import type { HttpRoute } from "./button_assets";
import { ContentLibrary } from "./content_library";
import { MAX_COMPUTER_NAME_LENGTH, MAX_HTTP_BODY_BYTES, MAX_PAIRING_CODES } from "./limits";
import { RecordStore } from "./record_store";
import { networkAddresses } from "./network_addresses";
import { isObject } from "./records";
import { RequestError } from "./request_kit";

const PAIRING_CODE_LIFETIME_MS = 5 * 60 * 1000;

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

export async function readJson(req: IncomingMessage, limit = MAX_HTTP_BODY_BYTES): Promise<Record<string, unknown>> {
  const chunks: Buffer[] = [];
  let size = 0;
  for await (const chunk of req) {
    size += (chunk as Buffer).length;
    if (size > limit) throw new HttpError(413, "Request body is too large");
    chunks.push(chunk as Buffer);
  }
  if (size === 0) return {};
  let body: unknown;
  try {
    body = JSON.parse(Buffer.concat(chunks).toString("utf8"));
  } catch {
    throw new HttpError(400, "Request body is not valid JSON");
  }
  if (!isObject(body)) throw new HttpError(400, "Request body must be a JSON object");
  return body;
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
      const body = await readJson(req);
      return send(res, 200, this.generatePairingCode(body.computerName));
    }
    if (path.startsWith("/content/")) {
      if (method !== "GET" && method !== "HEAD") throw new HttpError(405, `${method} is not allowed on ${path}`);
      return this.sendContentFile(req, res, path.slice("/content/".length));
    }
    for (const r of this.routes) if (await r(req, res, path, method)) return;
    const known = ["/api/network/interfaces", "/api/devices", "/api/pairing/generate"].includes(path) || deviceMatch;
    throw known ? new HttpError(405, `${method} is not allowed on ${path}`) : new HttpError(404, "Not found");
  }

  private async sendContentFile(req: IncomingMessage, res: ServerResponse, rest: string): Promise<void> {
    const found = this.library.resolve(rest);
    if (!found) throw new HttpError(404, "Not found");
    const { size } = await fs.promises.stat(found.file);
    res.writeHead(200, {
      "Content-Type": found.mediaType,
      "Content-Length": size,
      "Cache-Control": "no-cache",
      "X-Content-Type-Options": "nosniff",
    });
    if (req.method === "HEAD") return void res.end();
    await pipeline(fs.createReadStream(found.file), res);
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
