// What the backend reads from its environment. The shell sets DATA_DIR, PORT and
// HTTPS_PORT; the other variables exist for development and tests.

export const DEFAULT_ALLOWED_ORIGINS = ["app://localhost", "http://localhost:1420"];

export interface BackendEnvironment {
  dataDir: string;
  port: number;
  httpsPort: number | null;
  allowedOrigins: string[];
  testControl: boolean;
}

export type EnvironmentResult = { ok: true; env: BackendEnvironment } | { ok: false; error: string };

function parsePort(name: string, text: string | undefined, fallback: number | null): number | null | string {
  if (text === undefined || text.trim() === "") return fallback;
  const port = Number(text.trim());
  if (!Number.isInteger(port) || port < 1 || port > 65535) return `${name} must be a port number from 1 to 65535, got "${text}"`;
  return port;
}

export function readEnvironment(vars: NodeJS.ProcessEnv): EnvironmentResult {
  const dataDir = vars.DATA_DIR?.trim();
  if (!dataDir) return { ok: false, error: "DATA_DIR is not set: it must name the folder that holds the backend's records" };

  const port = parsePort("PORT", vars.PORT, 5000);
  if (typeof port === "string") return { ok: false, error: port };
  const httpsPort = parsePort("HTTPS_PORT", vars.HTTPS_PORT, null);
  if (typeof httpsPort === "string") return { ok: false, error: httpsPort };

  // A comma-separated list replaces the UI's own origins (tests serve the UI elsewhere).
  // "*" is never accepted: an open origin would let any web page drive the backend.
  let allowedOrigins = DEFAULT_ALLOWED_ORIGINS;
  const originsText = vars.VANTEL_BACKEND_ALLOWED_ORIGINS;
  if (originsText !== undefined && originsText.trim() !== "") {
    allowedOrigins = originsText.split(",").map((o) => o.trim()).filter((o) => o !== "");
    if (allowedOrigins.includes("*") || allowedOrigins.includes("null")) {
      return { ok: false, error: 'VANTEL_BACKEND_ALLOWED_ORIGINS must list origins; "*" and "null" are not allowed' };
    }
  }

  return {
    ok: true,
    env: {
      dataDir,
      port: port ?? 5000,
      httpsPort,
      allowedOrigins,
      testControl: vars.VANTEL_BACKEND_TEST_CONTROL === "1",
    },
  };
}
