// Starts the real backend program for a test and connects real Socket.IO clients to it.
// The one starter of the stand-in backend: the UI's tests (ui/test/standInBackend.ts)
// and the benchmarks start it through here too.

import { ChildProcess, spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { io, Socket } from "socket.io-client";

// backend/: this file runs compiled (backend/dist/backend/test) and, in the UI's tests, from its source.
const BACKEND_ROOT = fs.existsSync(path.join(__dirname, "..", "package.json"))
  ? path.resolve(__dirname, "..")
  : path.resolve(__dirname, "..", "..", "..");

// Temporary folders and programs a test file made go away with it, even when a test failed midway.
const madeDirs: string[] = [];
const children = new Set<ChildProcess>();
process.on("exit", () => {
  for (const child of children) child.kill("SIGKILL");
  for (const dir of madeDirs) fs.rmSync(dir, { recursive: true, force: true });
});

export function makeDataDir(): string {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "vantel-backend-test-"));
  madeDirs.push(dir);
  return dir;
}

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address() as net.AddressInfo;
      probe.close(() => resolve(port));
    });
  });
}

function command(): { file: string; args: string[] } {
  const launcher = process.env.VANTEL_BACKEND_LAUNCHER;
  if (launcher) return { file: launcher, args: [] };
  return { file: process.execPath, args: [path.join(BACKEND_ROOT, "dist", "backend", "src", "main.js")] };
}

/** Why the backend cannot start here (the program is not built), or null. */
export function missingBackend(): string | null {
  const { file, args } = command();
  const program = args[0] ?? file;
  return fs.existsSync(program) ? null : `${program} is missing: run \`make build\``;
}

export interface Exit {
  code: number | null;
  signal: NodeJS.Signals | null;
}

export class BackendProcess {
  stdout = "";
  stderr = "";
  readonly exited: Promise<Exit>;

  constructor(readonly child: ChildProcess, readonly port: number) {
    children.add(child);
    child.once("exit", () => children.delete(child));
    child.stdout!.setEncoding("utf8").on("data", (d: string) => (this.stdout += d));
    child.stderr!.setEncoding("utf8").on("data", (d: string) => (this.stderr += d));
    this.exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
  }

  get url(): string {
    return `http://127.0.0.1:${this.port}`;
  }

  async stop(signal: NodeJS.Signals = "SIGTERM"): Promise<Exit> {
    if (this.child.exitCode === null && this.child.signalCode === null) this.child.kill(signal);
    return this.exited;
  }
}

// Runs the program and waits for its output to end or for it to exit. wrap runs it
// through another program first (["unshare", "--net"], say).
export async function runBackend(
  env: Record<string, string | undefined>,
  wrap: string[] = [],
): Promise<{ exit: Exit; stdout: string; stderr: string }> {
  const { file, args } = command();
  const [first, ...rest] = [...wrap, file, ...args];
  const child = spawn(first, rest, { env: { ...process.env, ...env }, stdio: ["ignore", "pipe", "pipe"] });
  const proc = new BackendProcess(child, Number(env.PORT));
  const exit = await proc.exited;
  return { exit, stdout: proc.stdout, stderr: proc.stderr };
}

export interface StartOptions {
  dataDir: string;
  env?: Record<string, string>;
  // Runs the program through another one first (["prlimit", "--fsize=..."], say).
  wrap?: string[];
}

// Picks a free port; should another test take it first, tries again with a new one.
export async function startBackend(options: StartOptions): Promise<BackendProcess> {
  for (let attempt = 0; ; attempt++) {
    const port = await freePort();
    const { file, args } = command();
    const [first, ...rest] = [...(options.wrap ?? []), file, ...args];
    const child = spawn(first, rest, {
      env: { ...process.env, DATA_DIR: options.dataDir, PORT: String(port), HTTPS_PORT: "5443", ...options.env },
      stdio: ["ignore", "pipe", "pipe"],
    });
    const proc = new BackendProcess(child, port);
    const outcome = await new Promise<"listening" | Exit>((resolve) => {
      const onData = () => {
        if (proc.stdout.includes("listening on")) resolve("listening");
      };
      child.stdout!.on("data", onData);
      void proc.exited.then(resolve);
    });
    if (outcome === "listening") return proc;
    if (attempt < 5 && proc.stderr.includes("already in use")) continue;
    throw new Error(`backend did not start (${JSON.stringify(outcome)}): ${proc.stderr}`);
  }
}

export interface ClientOptions {
  origin?: string;
  transports?: ("websocket" | "polling")[];
  namespace?: string;
}

export function connectClient(url: string, options: ClientOptions = {}): Promise<Socket> {
  const socket = io(url + (options.namespace ?? ""), {
    transports: options.transports ?? ["websocket"],
    reconnection: false,
    forceNew: true,
    timeout: 5000,
    extraHeaders: options.origin ? { Origin: options.origin } : {},
  });
  return new Promise((resolve, reject) => {
    socket.once("connect", () => resolve(socket));
    socket.once("connect_error", (err) => {
      socket.close();
      reject(err);
    });
  });
}

export type Ack = { success?: boolean; error?: string; [field: string]: any };

export function request(socket: Socket, event: string, payload: unknown = {}, timeoutMs = 5000): Promise<Ack> {
  return socket.timeout(timeoutMs).emitWithAck(event, payload);
}

// Collects every push a client receives, in arrival order, but the periodic "system:stats".
export function recordPushes(socket: Socket): Array<{ event: string; payload: any }> {
  const seen: Array<{ event: string; payload: any }> = [];
  socket.onAny((event: string, payload: unknown) => {
    if (event !== "system:stats") seen.push({ event, payload });
  });
  return seen;
}

export async function until(check: () => boolean, what: string, ms = 3000): Promise<void> {
  const end = Date.now() + ms;
  while (!check()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 10));
  }
}


// Every reference in the records file that names nothing or names another profile's record.
export function brokenReferences(records: any): string[] {
  const problems: string[] = [];
  const profiles = new Set(records.profiles.map((p: any) => p.id));
  const ownerOfPage = new Map(records.pages.map((p: any) => [p.id, p.profileId]));
  const ownerOfButton = new Map(records.buttons.map((b: any) => [b.id, b.profileId]));
  const ownButton = (profileId: string, id: unknown, where: string) => {
    if (ownerOfButton.get(id as string) !== profileId) problems.push(`${where} names button ${String(id)}`);
  };
  for (const button of records.buttons) if (!profiles.has(button.profileId)) problems.push(`button ${button.id} has no profile`);
  for (const page of records.pages) {
    if (!profiles.has(page.profileId)) problems.push(`page ${page.id} has no profile`);
    for (const placement of page.buttons) ownButton(page.profileId, placement.button?.id, `page ${page.id} placement`);
    for (const id of page.unpinnedButtonIds) ownButton(page.profileId, id, `page ${page.id} unpinnedButtonIds`);
    for (const id of Object.keys(page.pinnedOverrides)) ownButton(page.profileId, id, `page ${page.id} pinnedOverrides`);
  }
  for (const profile of records.profiles) {
    const own = records.pages.filter((p: any) => p.profileId === profile.id).map((p: any) => p.id);
    if ([...profile.pages].sort().join() !== own.sort().join()) problems.push(`profile ${profile.id} lists pages ${profile.pages}`);
    for (const ref of profile.pinnedButtons) {
      ownButton(profile.id, typeof ref === "string" ? ref : ref.buttonId, `profile ${profile.id} pin`);
      if (typeof ref === "object" && ref.sourcePageId !== undefined && ownerOfPage.get(ref.sourcePageId) !== profile.id) {
        problems.push(`profile ${profile.id} pin names source page ${ref.sourcePageId}`);
      }
    }
    for (const group of profile.pageGroups ?? []) {
      for (const id of group.pageIds ?? []) if (ownerOfPage.get(id) !== profile.id) problems.push(`profile ${profile.id} group names page ${id}`);
    }
  }
  return problems;
}
