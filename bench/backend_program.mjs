// Starts the backend program for a benchmark (VANTEL_BACKEND_LAUNCHER picks it) and
// connects Socket.IO clients to it. Programs it started are killed when the bench ends.

import { spawn } from "node:child_process";
import net from "node:net";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const require = createRequire(path.join(root, "backend", "package.json"));
const { io } = require("socket.io-client");

const children = new Set();
process.on("exit", () => children.forEach((c) => c.kill("SIGKILL")));

const freePort = () =>
  new Promise((resolve) => {
    const probe = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });

export async function startBackend(dataDir) {
  const port = await freePort();
  const launcher = process.env.VANTEL_BACKEND_LAUNCHER;
  const [file, args] = launcher ? [launcher, []] : [process.execPath, [path.join(root, "backend", "dist", "backend", "src", "main.js")]];
  const child = spawn(file, args, { env: { ...process.env, DATA_DIR: dataDir, PORT: String(port) }, stdio: ["ignore", "pipe", "inherit"] });
  children.add(child);
  await new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => String(d).includes("listening on") && resolve());
    child.once("exit", (code) => reject(new Error(`backend exited with ${code}`)));
  });
  return { child, url: `http://127.0.0.1:${port}` };
}

export async function connect(url) {
  const socket = io(url, { transports: ["websocket"] });
  await new Promise((resolve) => socket.once("connect", resolve));
  return socket;
}
