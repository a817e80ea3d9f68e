// Fetches a bundle from the address the marketplace handed out: over HTTPS only, with
// the certificate checked as usual, within a size and a time limit. Nothing but the
// address goes with the request: the account token is not the bundle host's business.

import https from "node:https";
import { BUNDLE_DOWNLOAD_TIMEOUT_MS, MAX_BUNDLE_BYTES, megabytes } from "./limits";
import { RequestError } from "./request_kit";

const MAX_URL_LENGTH = 4096;
const MAX_REDIRECTS = 3;

export interface DownloadLimits {
  maxBytes: number;
  timeoutMs: number;
}

const LIMITS: DownloadLimits = { maxBytes: MAX_BUNDLE_BYTES, timeoutMs: BUNDLE_DOWNLOAD_TIMEOUT_MS };

// The address as a URL, when it is one a bundle may come from.
export function bundleUrl(value: unknown): URL {
  if (typeof value !== "string" || value.trim() === "") throw new RequestError("A download address is required");
  if (value.length > MAX_URL_LENGTH) throw new RequestError(`The download address must be at most ${MAX_URL_LENGTH} characters long`);
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    throw new RequestError("The download address is not a valid address");
  }
  if (url.protocol !== "https:") throw new RequestError("Bundles are downloaded over HTTPS only");
  if (url.username || url.password) throw new RequestError("The download address must not carry a user name or password");
  return url;
}

function failed(reason: string): RequestError {
  return new RequestError(`Could not download the bundle: ${reason}`);
}

export function downloadBundle(address: URL, limits: DownloadLimits = LIMITS): Promise<Buffer> {
  return new Promise((resolve, reject) => {
    let settled = false;
    let current: ReturnType<typeof https.get> | null = null;
    const finish = (outcome: () => void) => {
      if (settled) return;
      settled = true;
      clearTimeout(deadline);
      outcome();
    };
    const deadline = setTimeout(() => {
      current?.destroy();
      finish(() => reject(failed(`it took longer than ${limits.timeoutMs / 1000} s`)));
    }, limits.timeoutMs);

    const fetch = (url: URL, redirects: number) => {
      current = https.get(url, { headers: { Accept: "application/zip, application/octet-stream" } }, (res) => {
        const status = res.statusCode ?? 0;
        if (status >= 300 && status < 400 && res.headers.location) {
          res.resume();
          let next: URL;
          try {
            next = new URL(res.headers.location, url);
          } catch {
            return finish(() => reject(failed("the host sent it elsewhere, to an address that is not valid")));
          }
          if (next.protocol !== "https:") return finish(() => reject(failed("the host sent it elsewhere, not over HTTPS")));
          if (redirects >= MAX_REDIRECTS) return finish(() => reject(failed("the host sent it elsewhere too often")));
          return fetch(next, redirects + 1);
        }
        if (status !== 200) {
          res.resume();
          return finish(() => reject(failed(`the host answered HTTP ${status}`)));
        }
        const declared = Number(res.headers["content-length"]);
        if (Number.isFinite(declared) && declared > limits.maxBytes) {
          res.destroy();
          return finish(() => reject(failed(`it is larger than ${megabytes(limits.maxBytes)}`)));
        }
        const chunks: Buffer[] = [];
        let size = 0;
        res.on("data", (chunk: Buffer) => {
          size += chunk.length;
          if (size > limits.maxBytes) {
            res.destroy();
            finish(() => reject(failed(`it is larger than ${megabytes(limits.maxBytes)}`)));
          } else {
            chunks.push(chunk);
          }
        });
        res.on("end", () => finish(() => resolve(Buffer.concat(chunks))));
        res.on("error", (err) => finish(() => reject(failed(err.message))));
        res.on("aborted", () => finish(() => reject(failed("the connection was closed before the end"))));
      });
      current.on("error", (err) => finish(() => reject(failed(err.message))));
    };
    fetch(address, 0);
  });
}
