// vantel-backend: serves the Vantel UI on 127.0.0.1:PORT and keeps its records under
// DATA_DIR. Takes no arguments and runs until it is killed.

import fs from "node:fs";
import { lockDataFolder } from "./data_folder_lock";
import { readEnvironment } from "./environment";
import { RecordStore } from "./record_store";
import type { BackendFiles } from "./request_handlers";

function fail(message: string, code: number): never {
  process.stderr.write(`vantel-backend: ${message}\n`);
  process.exit(code);
}

async function main(): Promise<void> {
  const read = readEnvironment(process.env);
  if (!read.ok) fail(read.error, 2);
  const env = read.env;

  // The lock comes before anything else touches the folder: a second copy leaves the
  // first one's files alone.
  try {
    fs.mkdirSync(env.dataDir, { recursive: true });
  } catch (err) {
    fail(`cannot use the data folder ${env.dataDir}: ${(err as Error).message}`, 1);
  }
  const lock = await lockDataFolder(env.dataDir);
  if (!lock.held) {
    if (lock.reason === "in use") fail(`the data folder ${env.dataDir} is in use by another Vantel backend; only one may use it at a time`, 1);
    fail(`cannot lock the data folder ${env.dataDir}: ${lock.reason}`, 1);
  }

  // The records file is read off the event loop while the server's modules load: on a
  // large configuration each takes a good part of the start.
  const reading = RecordStore.readAhead(env.dataDir);
  reading.catch(() => undefined); // its failure is told where it is awaited
  const { openBackendFiles } = await import("./request_handlers");
  const { LISTEN_HOST, createBackend } = await import("./server");

  let store: RecordStore;
  let files: BackendFiles;
  try {
    const opened = RecordStore.open(env.dataDir, await reading);
    store = opened.store;
    if (opened.notice) process.stderr.write(`vantel-backend: ${opened.notice}\n`);
    files = openBackendFiles(env.dataDir, store);
  } catch (err) {
    fail(`cannot use the data folder ${env.dataDir}: ${(err as Error).message}`, 1);
  }

  const backend = createBackend(env, store, files);
  backend.http.on("error", (err: NodeJS.ErrnoException) => {
    if (err.code === "EADDRINUSE") fail(`port ${env.port} on ${LISTEN_HOST} is already in use (is another Vantel backend running?)`, 1);
    if (err.code === "EACCES") fail(`not allowed to listen on port ${env.port} on ${LISTEN_HOST}`, 1);
    fail(`cannot listen on ${LISTEN_HOST}:${env.port}: ${err.message}`, 1);
  });
  backend.http.listen(env.port, LISTEN_HOST, () => {
    const controls = env.testControl ? " (test control on)" : "";
    process.stdout.write(`Vantel backend listening on http://${LISTEN_HOST}:${env.port}${controls}; records in ${env.dataDir}\n`);
  });
}

void main();
