import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { DESCRIPTION_MAX_LENGTH } from "../../protocol";
import { connectClient, freePort, makeDataDir, request, runBackend, startBackend } from "./backend_process";
import { readRecords } from "./stored_records";

test("says where it listens and creates a missing DATA_DIR", async () => {
  const dataDir = path.join(makeDataDir(), "not", "yet", "there");
  const backend = await startBackend({ dataDir });
  assert.match(backend.stdout, new RegExp(`listening on http://127\\.0\\.0\\.1:${backend.port}`));
  assert.ok(fs.statSync(dataDir).isDirectory());
  const socket = await connectClient(backend.url);
  await request(socket, "profile:create", { name: "P" });
  assert.ok(fs.existsSync(path.join(dataDir, "vantel-records.json")));
  socket.close();
  await backend.stop();
});

test("a port already in use is a clear line on standard error and a non-zero exit", async () => {
  const holder = net.createServer();
  const port = await freePort();
  await new Promise<void>((resolve) => holder.listen(port, "127.0.0.1", resolve));
  try {
    const run = await runBackend({ DATA_DIR: makeDataDir(), PORT: String(port), HTTPS_PORT: "5443" });
    assert.notEqual(run.exit.code, 0);
    assert.match(run.stderr, new RegExp(`port ${port} on 127\\.0\\.0\\.1 is already in use`));
    assert.doesNotMatch(run.stdout, /listening/);
  } finally {
    holder.close();
  }
});

test("a missing DATA_DIR or a bad PORT stops it with a reason", async () => {
  const cases: Array<[Record<string, string | undefined>, RegExp]> = [
    [{ DATA_DIR: undefined, PORT: "5000" }, /DATA_DIR is not set/],
    [{ DATA_DIR: makeDataDir(), PORT: "http" }, /PORT must be a port number/],
    [{ DATA_DIR: makeDataDir(), PORT: "70000" }, /PORT must be a port number/],
    [{ DATA_DIR: makeDataDir(), PORT: "5000", VANTEL_BACKEND_ALLOWED_ORIGINS: "*" }, /"\*" and "null" are not allowed/],
  ];
  for (const [env, error] of cases) {
    const run = await runBackend({ ...env, DATA_DIR: env.DATA_DIR ?? "" });
    assert.notEqual(run.exit.code, 0);
    assert.match(run.stderr, error);
  }
});

test("listens on the loopback address only", async (t) => {
  const outside = Object.values(os.networkInterfaces())
    .flat()
    .find((a) => a && a.family === "IPv4" && !a.internal);
  if (!outside) return t.skip("this machine has no other IPv4 address");
  const backend = await startBackend({ dataDir: makeDataDir() });
  try {
    const refused = await new Promise<boolean>((resolve) => {
      const probe = net.connect(backend.port, outside.address);
      probe.once("connect", () => (probe.destroy(), resolve(false)));
      probe.once("error", () => resolve(true));
    });
    assert.equal(refused, true);
  } finally {
    await backend.stop();
  }
});

test("a second backend on the same data folder, in any namespace, refuses to start and touches nothing", async (t) => {
  const dataDir = makeDataDir();
  const first = await startBackend({ dataDir });
  // A failed check must not leave the first copy running: the file would never end.
  t.after(() => first.child.kill("SIGKILL"));
  const socket = await connectClient(first.url);
  t.after(() => socket.close());
  // Looks like what a killed run leaves behind: only the folder's holder may clear it.
  const leftover = path.join(dataDir, ".vantel-records.json.424242.tmp");
  fs.writeFileSync(leftover, "half a write");
  const alias = path.join(makeDataDir(), "same-folder");
  fs.symlinkSync(dataDir, alias);

  let stop = false;
  const failures: string[] = [];
  let written = 0;
  const writer = (async () => {
    for (let i = 0; !stop || i < 20; i++) {
      const ack = await request(socket, "profile:create", { name: `P${i}`, description: "x".repeat(DESCRIPTION_MAX_LENGTH) });
      if (ack.success) written++;
      else failures.push(ack.error!);
    }
  })();
  const namespacesAvailable = spawnSync("unshare", ["--net", "--pid", "--fork", "true"]).status === 0;
  // A sandbox without network has a loopback of its own, where the first copy's port is free.
  const copies: Array<[string, number, string[]]> = [
    [dataDir, first.port, []],
    [alias, await freePort(), []],
    ...(namespacesAvailable
      ? ([
          [dataDir, first.port, ["unshare", "--net"]],
          [alias, first.port, ["unshare", "--net", "--pid", "--fork"]],
        ] as Array<[string, number, string[]]>)
      : []),
  ];
  try {
    for (const [folder, port, wrap] of copies) {
      let timer: NodeJS.Timeout | undefined;
      const second = await Promise.race([
        runBackend({ DATA_DIR: folder, PORT: String(port), HTTPS_PORT: "5443" }, wrap),
        new Promise<never>((_, reject) => {
          timer = setTimeout(() => reject(new Error(`a second copy ${wrap.join(" ")} kept running`)), 30000);
        }),
      ]).finally(() => clearTimeout(timer));
      assert.equal(second.exit.code, 1, `${wrap.join(" ")}: ${second.stderr}`);
      assert.match(second.stderr, new RegExp(`the data folder ${folder} is in use by another Vantel backend`));
      assert.doesNotMatch(second.stdout, /listening/);
    }
  } finally {
    stop = true;
    await writer;
  }
  if (!namespacesAvailable) t.diagnostic("unshare is not permitted here: the copies in other namespaces were not tried");
  assert.deepEqual(failures, []);
  assert.equal(readRecords(dataDir).profiles.length, written);
  assert.equal(fs.readFileSync(leftover, "utf8"), "half a write");
  socket.close();

  // The lock goes with the process, however it ends; the next holder clears the leftover.
  first.child.kill("SIGKILL");
  await first.exited;
  const next = await startBackend({ dataDir });
  assert.equal(fs.existsSync(leftover), false);
  await next.stop();
});
