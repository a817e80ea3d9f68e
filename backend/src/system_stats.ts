// "system:stats": the machine's processor load and memory use, pushed to every client
// of the UI's namespace every two seconds while any is connected. This backend reads
// no graphics card, so the list of GPUs is empty.

import os from "node:os";
import type { SystemStatsPush } from "../../protocol";

export const SYSTEM_STATS_INTERVAL_MS = 2000;

interface CpuTimes {
  busy: number;
  total: number;
}

function cpuTimes(): CpuTimes {
  let busy = 0;
  let total = 0;
  for (const { times } of os.cpus()) {
    const all = times.user + times.nice + times.sys + times.idle + times.irq;
    busy += all - times.idle;
    total += all;
  }
  return { busy, total };
}

// Load over the time since the previous reading, in percent of all processors.
export class SystemStatsReader {
  private last = cpuTimes();

  read(): SystemStatsPush {
    const now = cpuTimes();
    const total = now.total - this.last.total;
    const load = total > 0 ? ((now.busy - this.last.busy) / total) * 100 : 0;
    this.last = now;
    const totalMem = os.totalmem();
    const usedPercent = totalMem > 0 ? ((totalMem - os.freemem()) / totalMem) * 100 : 0;
    return { cpu: { load: clampPercent(load) }, memory: { usedPercent: clampPercent(usedPercent) }, gpu: [] };
  }
}

function clampPercent(value: number): number {
  return Math.min(100, Math.max(0, value));
}

export interface StatsTarget {
  clientCount(): number;
  send(stats: SystemStatsPush): void;
}

/** Starts the pushes; the returned function stops them. The timer never keeps the process up. */
export function startSystemStats(target: StatsTarget, intervalMs = SYSTEM_STATS_INTERVAL_MS): () => void {
  const reader = new SystemStatsReader();
  const timer = setInterval(() => {
    // Read on every tick so the load covers one interval, not the time since the last client.
    const stats = reader.read();
    if (target.clientCount() > 0) target.send(stats);
  }, intervalMs);
  timer.unref();
  return () => clearInterval(timer);
}
