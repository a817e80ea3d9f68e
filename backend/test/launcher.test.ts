import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import net from "node:net";
import { test } from "node:test";
import { freePort, makeDataDir } from "./backend_process";

function accepts(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const probe = net.connect(port, "127.0.0.1");
    probe.once("connect", () => (probe.destroy(), resolve(true)));
    probe.once("error", () => resolve(false));
  });
}

async function until(check: () => Promise<boolean>, what: string): Promise<void> {
  for (let i = 0; i < 200; i++) {
    if (await check()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail(what);
}

test("the launched backend ends when the program that started it is killed", async (t) => {
  const launcher = process.env.VANTEL_BACKEND_LAUNCHER;
  if (!launcher) return t.skip("VANTEL_BACKEND_LAUNCHER is not set");
  const port = await freePort();
  // A parent that starts the backend and is then killed outright, as a crashed shell would be.
  const parent = spawn("sh", ["-c", '"$0" & wait', launcher], {
    env: { ...process.env, DATA_DIR: makeDataDir(), PORT: String(port), HTTPS_PORT: "5443" },
    stdio: "ignore",
  });
  await until(() => accepts(port), "the backend did not start listening");
  parent.kill("SIGKILL");
  await until(async () => !(await accepts(port)), "the backend kept running after its parent was killed");
});
