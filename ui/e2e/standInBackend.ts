// The stand-in backend as the program starts it, on a free port of its own.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer, type AddressInfo } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = fileURLToPath(new URL('../../', import.meta.url));

/** The launcher CTest names, else the one the build left in build/bin. */
export function backendLauncher(): string | null {
  const given = process.env.VANTEL_BACKEND_LAUNCHER;
  if (given) return given;
  const built = path.join(repoRoot, 'build/bin/vantel-backend');
  return existsSync(built) ? built : null;
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address() as AddressInfo;
      probe.close(() => resolve(port));
    });
  });
}

export interface StandIn {
  port: number;
  stop(): Promise<void>;
}

/** `env` adds to the program's environment (VANTEL_BACKEND_TEST_CONTROL, say). */
export async function startStandIn(launcher: string, dataDir: string, env: Record<string, string> = {}): Promise<StandIn> {
  for (let attempt = 0; ; attempt++) {
    const port = await freePort();
    const child: ChildProcess = spawn(launcher, [], {
      env: { ...process.env, DATA_DIR: dataDir, PORT: String(port), HTTPS_PORT: '5443', ...env },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    let err = '';
    child.stdout!.setEncoding('utf8').on('data', (d: string) => (out += d));
    child.stderr!.setEncoding('utf8').on('data', (d: string) => (err += d));
    const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()));
    const listening = await new Promise<boolean>((resolve) => {
      child.stdout!.on('data', () => out.includes('listening on') && resolve(true));
      void exited.then(() => resolve(false));
    });
    if (listening) {
      return {
        port,
        stop: async () => {
          if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
          await exited;
        },
      };
    }
    if (attempt < 5 && err.includes('already in use')) continue;
    throw new Error(`the stand-in backend did not start: ${err}`);
  }
}

export function scratchDir(name: string): { dir: string; remove(): void } {
  const dir = mkdtempSync(path.join(os.tmpdir(), `vantel-${name}-`));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}
