// Images uploaded for buttons. POST "/assets/upload" {data: a base64 data URL, mimeType,
// category "buttons"} stores the image under DATA_DIR/assets/buttons, named by the digest
// of its bytes (the same image twice is one file), and answers {success, path}; GET
// "/assets/buttons/<file>" serves it back. The bytes must be an image of the type given,
// so the file served is never anything else.

import { createHash } from "node:crypto";
import fs from "node:fs";
import type { IncomingMessage, ServerResponse } from "node:http";
import path from "node:path";
import {
  ASSET_UPLOAD_PATH,
  ASSET_UPLOAD_TYPES,
  MAX_ASSET_UPLOAD_BYTES,
  type AssetUploadAnswer,
  type AssetUploadBody,
  type AssetUploadType,
  type Incoming,
} from "../../protocol";
import { looksLike } from "./file_kinds";
import { fileProblem, isOutOfSpace } from "./file_problems";
import { BodyAdmission, HttpError, readJson, send, type HttpRoute } from "./http_api";
import { ASSET_UPLOADS_AT_ONCE_BYTES, ASSET_UPLOADS_WAITING, MAX_ASSET_UPLOAD_BODY_BYTES, megabytes } from "./limits";
import { RecordFile } from "./record_file";
import { isObject } from "./records";

export const BUTTON_ASSET_PREFIX = "/assets/buttons/";

const EXTENSIONS: Readonly<Record<AssetUploadType, string>> = {
  "image/png": ".png",
  "image/jpeg": ".jpg",
  "image/gif": ".gif",
  "image/webp": ".webp",
  "image/bmp": ".bmp",
  "image/svg+xml": ".svg",
};
const TYPES_BY_EXTENSION = new Map(Object.entries(EXTENSIONS).map(([type, ext]) => [ext, type as AssetUploadType]));
const STORED_NAME = /^[0-9a-f]{64}(\.[a-z]+)$/;
// A save's temporary file (RecordFile's), left when the program was killed during the save.
const LEFT_BY_A_KILL = /^\.[0-9a-f]{64}\.[a-z]+\.\d+\.tmp$/;

const DATA_URL = /^data:([^;,]*)((?:;[^;,]*)*);base64,([\s\S]*)$/;
const BASE64 = /^[A-Za-z0-9+/]*={0,2}$/;

function isUploadType(value: string): value is AssetUploadType {
  return (ASSET_UPLOAD_TYPES as readonly string[]).includes(value);
}

// The image of an upload body, or the reason it is refused.
export function uploadedImage(body: Incoming<AssetUploadBody>): { bytes: Buffer; type: AssetUploadType } {
  if (body.category !== "buttons") throw new HttpError(400, 'category must be "buttons"');
  if (typeof body.data !== "string") throw new HttpError(400, "data must be the image as a data URL");
  if (body.mimeType !== undefined && typeof body.mimeType !== "string") throw new HttpError(400, "mimeType must be text");
  const match = DATA_URL.exec(body.data);
  if (!match) throw new HttpError(400, "data must be the image as a base64 data URL");
  const type = ((body.mimeType as string | undefined) || match[1]).trim().toLowerCase();
  if (!isUploadType(type)) {
    const shown = type.length > 80 ? `${type.slice(0, 80)}...` : type;
    throw new HttpError(415, `${type ? `"${shown}"` : "A file without a type"} is not an image type a button can show (PNG, JPEG, GIF, WebP, BMP or SVG)`);
  }
  const base64 = match[3].replace(/\s+/g, "");
  if (base64.length % 4 !== 0 || !BASE64.test(base64)) throw new HttpError(400, "data is not valid base64");
  const bytes = Buffer.from(base64, "base64");
  if (bytes.length === 0) throw new HttpError(400, "The image is empty");
  if (bytes.length > MAX_ASSET_UPLOAD_BYTES) throw new HttpError(413, `The image is larger than ${megabytes(MAX_ASSET_UPLOAD_BYTES)}`);
  if (!looksLike(type, bytes)) throw new HttpError(415, `The file is not a ${EXTENSIONS[type].slice(1).toUpperCase()} image`);
  return { bytes, type };
}

export class ButtonAssetStore {
  readonly dir: string;
  // One write at a time: two uploads of the same image share a temporary file.
  private queue: Promise<unknown> = Promise.resolve();

  constructor(dataDir: string) {
    this.dir = path.join(dataDir, "assets", "buttons");
  }

  // Clears what saves a kill interrupted. The caller holds the data folder's lock.
  open(): void {
    let names: string[];
    try {
      names = fs.readdirSync(this.dir);
    } catch {
      return; // no image stored yet
    }
    for (const name of names) if (LEFT_BY_A_KILL.test(name)) fs.rmSync(path.join(this.dir, name), { force: true });
  }

  // Written like the records: a kill never leaves a torn image under its name, and a save
  // that fails (a full disk) leaves nothing.
  save(image: { bytes: Buffer; type: AssetUploadType }): Promise<string> {
    const name = createHash("sha256").update(image.bytes).digest("hex") + EXTENSIONS[image.type];
    const run = this.queue.then(async () => {
      try {
        await fs.promises.mkdir(this.dir, { recursive: true });
        const file = new RecordFile(this.dir, name);
        if (!fs.existsSync(file.filePath)) await file.write(image.bytes);
      } catch (err) {
        throw new HttpError(isOutOfSpace(err) ? 507 : 500, fileProblem("The image could not be saved", err));
      }
      return BUTTON_ASSET_PREFIX + name;
    });
    this.queue = run.catch(() => undefined);
    return run;
  }

  // The stored file behind a name under BUTTON_ASSET_PREFIX, or null.
  resolve(name: string): { file: string; mediaType: AssetUploadType } | null {
    const match = STORED_NAME.exec(name);
    const mediaType = match ? TYPES_BY_EXTENSION.get(match[1]) : undefined;
    if (!mediaType) return null;
    const file = path.join(this.dir, name);
    try {
      if (!fs.lstatSync(file).isFile()) return null;
    } catch {
      return null;
    }
    return { file, mediaType };
  }
}

// The upload and the stored images; false for any other path.
export function buttonAssetRoutes(assets: ButtonAssetStore): HttpRoute {
  // Many uploads at once take turns, so memory stays bounded however many come.
  const admission = new BodyAdmission(ASSET_UPLOADS_AT_ONCE_BYTES, ASSET_UPLOADS_WAITING, "The backend is taking too many image uploads at once; try again in a moment");
  return async (req, res, urlPath, method) => {
    if (urlPath === ASSET_UPLOAD_PATH) {
      if (method !== "POST") throw new HttpError(405, `${method} is not allowed on ${urlPath}`);
      // An image of the largest size, as base64 in a data URL, needs more than other requests.
      // The image is held until it is saved: the save takes its turn within the admission.
      const stored = await admission.run(req, res, MAX_ASSET_UPLOAD_BODY_BYTES, async () => {
        const body = await readJson(req, res, MAX_ASSET_UPLOAD_BODY_BYTES);
        return assets.save(uploadedImage(isObject(body) ? body : {}));
      });
      const answer: AssetUploadAnswer = { success: true, path: stored };
      send(res, 200, answer);
      return true;
    }
    if (!urlPath.startsWith(BUTTON_ASSET_PREFIX)) return false;
    if (method !== "GET" && method !== "HEAD") throw new HttpError(405, `${method} is not allowed on ${urlPath}`);
    const found = assets.resolve(urlPath.slice(BUTTON_ASSET_PREFIX.length));
    if (!found) throw new HttpError(404, "Not found");
    const bytes = await fs.promises.readFile(found.file);
    res.writeHead(200, {
      "Content-Type": found.mediaType,
      "Content-Length": bytes.length,
      // A name is the digest of its bytes: what it names never changes.
      "Cache-Control": "public, max-age=31536000, immutable",
      "X-Content-Type-Options": "nosniff",
      // An SVG opened on its own runs no script.
      "Content-Security-Policy": "default-src 'none'; style-src 'unsafe-inline'; sandbox",
    });
    res.end(method === "HEAD" ? undefined : bytes);
    return true;
  };
}
