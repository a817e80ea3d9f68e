// A key and a self-signed certificate made for one test run, for HTTPS hosts on the
// loopback address (and any names given). Programs under test trust it only through
// NODE_EXTRA_CA_CERTS (Node) or the key's digest (Chromium); nothing turns checks off.

import { execFileSync } from "node:child_process";
import { createHash, createPublicKey } from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

export interface TestCertificate {
  key: string;
  cert: string;
  /** The certificate as a PEM file. */
  certFile: string;
  /** base64 of the SHA-256 of the key's SubjectPublicKeyInfo. */
  spkiHash: string;
  remove(): void;
}

export function makeTestCertificate(hosts: readonly string[] = []): TestCertificate {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "vantel-test-cert-"));
  const keyFile = path.join(dir, "key.pem");
  const certFile = path.join(dir, "cert.pem");
  const names = ["IP:127.0.0.1", ...hosts.map((h) => `DNS:${h}`)].join(",");
  execFileSync(
    "openssl",
    ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
      "-subj", "/CN=vantel test host", "-addext", `subjectAltName=${names}`, "-addext", "basicConstraints=critical,CA:TRUE",
      "-keyout", keyFile, "-out", certFile],
    { stdio: "ignore" },
  );
  const cert = fs.readFileSync(certFile, "utf8");
  const spkiHash = createHash("sha256").update(createPublicKey(cert).export({ type: "spki", format: "der" })).digest("base64");
  return {
    key: fs.readFileSync(keyFile, "utf8"),
    cert,
    certFile,
    spkiHash,
    remove: () => fs.rmSync(dir, { recursive: true, force: true }),
  };
}
