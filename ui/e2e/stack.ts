// The UI as a user meets it, for end-to-end tests: the real backend on a free port,
// the UI from Vite's development server built for that port, and Chromium.
import { spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext } from 'playwright-core';
import { io, type Socket } from 'socket.io-client';

const UI_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const REPO_DIR = path.resolve(UI_DIR, '..');
export const CHROMIUM = '/usr/bin/chromium';

const children = new Set<ChildProcess>();
const folders: string[] = [];
process.on('exit', () => {
  for (const child of children) child.kill('SIGKILL');
  for (const dir of folders) fs.rmSync(dir, { recursive: true, force: true });
});

export function scratchDir(prefix: string): string {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `vantel-${prefix}-`));
  folders.push(dir);
  return dir;
}

export function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address() as net.AddressInfo;
      probe.close(() => resolve(port));
    });
  });
}

function backendCommand(): { file: string; args: string[] } {
  const launcher = process.env.VANTEL_BACKEND_LAUNCHER;
  if (launcher) return { file: launcher, args: [] };
  return { file: process.execPath, args: [path.join(REPO_DIR, 'backend', 'dist', 'backend', 'src', 'main.js')] };
}

// Starts a program and waits for `ready` in its output; fails with its output when it exits first.
function startProgram(file: string, args: string[], env: NodeJS.ProcessEnv, ready: RegExp, cwd = UI_DIR): Promise<ChildProcess> {
  const child = spawn(file, args, { cwd, env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
  children.add(child);
  child.once('exit', () => children.delete(child));
  let output = '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${path.basename(file)} did not start in time:\n${output}`)), 60000);
    const seen = (chunk: Buffer) => {
      output += chunk.toString();
      if (ready.test(output)) {
        clearTimeout(timer);
        resolve(child);
      }
    };
    child.stdout!.on('data', seen);
    child.stderr!.on('data', seen);
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${path.basename(file)} exited with ${code}:\n${output}`));
    });
  });
}

function stop(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', () => resolve());
    child.kill('SIGTERM');
  });
}

export interface Stack {
  uiUrl: string;
  backendUrl: string;
  dataDir: string;
  /** Sends a request on the backend's test-control channel. */
  control(event: string, payload: object): Promise<{ success?: boolean; error?: string }>;
  /** Sends a request as another client of the UI's namespace would. */
  request(event: string, payload: object): Promise<Record<string, unknown>>;
  stop(): Promise<void>;
}

export interface StackOptions {
  /** Prepares the data folder before the backend starts. */
  prepare?: (dataDir: string) => void;
}

export async function startStack(options: StackOptions = {}): Promise<Stack> {
  const dataDir = scratchDir('e2e-data');
  options.prepare?.(dataDir);
  const [backendPort, uiPort] = [await freePort(), await freePort()];
  const uiUrl = `http://127.0.0.1:${uiPort}`;
  const { file, args } = backendCommand();
  const backend = await startProgram(
    file,
    args,
    { DATA_DIR: dataDir, PORT: String(backendPort), HTTPS_PORT: '5443', VANTEL_BACKEND_TEST_CONTROL: '1', VANTEL_BACKEND_ALLOWED_ORIGINS: uiUrl },
    /listening on/,
  );
  const vite = await startProgram(
    process.execPath,
    [path.join(UI_DIR, 'node_modules', 'vite', 'bin', 'vite.js'), '--host', '127.0.0.1', '--port', String(uiPort), '--strictPort'],
    { VITE_BACKEND_PORT: String(backendPort) },
    /Local:/,
  );
  const backendUrl = `http://127.0.0.1:${backendPort}`;
  const connect = (namespace: string) =>
    new Promise<Socket>((resolve, reject) => {
      const socket = io(backendUrl + namespace, { transports: ['websocket'], reconnection: false, forceNew: true });
      socket.once('connect', () => resolve(socket));
      socket.once('connect_error', reject);
    });
  const control = await connect('/test-control');
  const client = await connect('/');
  return {
    uiUrl,
    backendUrl,
    dataDir,
    control: (event, payload) => control.timeout(10000).emitWithAck(event, payload),
    request: (event, payload) => client.timeout(10000).emitWithAck(event, payload),
    stop: async () => {
      control.close();
      client.close();
      await Promise.all([stop(vite), stop(backend)]);
    },
  };
}

/** Chromium with a fresh profile of its own. */
export async function launchChromium(): Promise<BrowserContext> {
  const context = await chromium.launchPersistentContext(scratchDir('chromium'), {
    executablePath: CHROMIUM,
    headless: true,
    viewport: { width: 1280, height: 800 },
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  return context;
}

/** Where the tests leave their screenshots. */
export function screenshotDir(): string {
  const dir = process.env.VANTEL_E2E_SCREENSHOTS ?? path.join(REPO_DIR, 'build', 'tests', 'e2e', 'ui');
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}
