// The backend's own test starter (backend/test/backend_process.ts), as its build compiled it,
// for the benchmarks: one way to start the stand-in everywhere.
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const require = createRequire(path.join(root, "backend", "package.json"));

export const { connectClient, makeDataDir, startBackend } = require("./dist/backend/test/backend_process.js");
