// The desktop as this backend sees it: no windows and no monitors, since it reaches
// no window system, unless the test-control channel plays an arrangement. Captures
// read it and applying places the windows it holds. In memory only, per record store.

import type { CapturedWindow, MonitorInfo } from "../../protocol";
import { RecordStore } from "./record_store";
import { isWebAddress } from "./web_address";
import { RequestError, requireList } from "./request_kit";
import { isObject } from "./records";

export class Desktop {
  // Null until an arrangement is played: this backend cannot capture then.
  private windows: CapturedWindow[] | null = null;
  private monitors: MonitorInfo[] = [];

  play(windows: CapturedWindow[], monitors: MonitorInfo[]): void {
    this.windows = structuredClone(windows);
    this.monitors = structuredClone(monitors);
  }

  capture(): CapturedWindow[] {
    if (this.windows === null) throw new RequestError("This backend captures no windows");
    return structuredClone(this.windows);
  }

  monitorList(): MonitorInfo[] {
    return structuredClone(this.monitors);
  }

  // Each window of the preset takes the place of an open window of the same program that
  // no earlier one took; the others are missed. Programs are not started.
  place(snapshot: readonly unknown[]): { applied: number; missed: { processName: string; title: string }[] } {
    const open = this.windows ?? [];
    const taken = new Set<number>();
    const missed: { processName: string; title: string }[] = [];
    let applied = 0;
    for (const entry of snapshot) {
      const wanted = isObject(entry) ? entry : {};
      const name = textOf(wanted.processName);
      const at = open.findIndex((w, i) => !taken.has(i) && name !== "" && textOf(w.processName).toLowerCase() === name.toLowerCase());
      if (at < 0) {
        missed.push({ processName: name, title: textOf(wanted.title) });
        continue;
      }
      taken.add(at);
      applied += 1;
      const placed: CapturedWindow = { ...open[at] };
      for (const key of ["monitorIndex", "displayNumber", "x", "y", "w", "h"] as const) {
        if (typeof wanted[key] === "number") placed[key] = wanted[key];
      }
      open[at] = placed;
    }
    return { applied, missed };
  }
}

function textOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

// The windows of a snapshot: records, and a browser window's tabs web addresses only,
// since applying opens them. Refusals name the field, never the value.
export function requireSnapshot(value: unknown, field: string): CapturedWindow[] {
  const windows = requireList(value, field);
  windows.forEach((w, i) => {
    const at = `${field}[${i}]`;
    if (!isObject(w)) throw new RequestError(`${at} must be a record`);
    if (w.chromeData === undefined || w.chromeData === null) return;
    if (!isObject(w.chromeData)) throw new RequestError(`${at}.chromeData must be a record`);
    const tabs = w.chromeData.tabs;
    if (tabs === undefined || tabs === null) return;
    requireList(tabs, `${at}.chromeData.tabs`).forEach((tab, j) => {
      if (typeof tab !== "string" || !isWebAddress(tab)) {
        throw new RequestError(`${at}.chromeData.tabs[${j}] must be a web address (http:// or https://)`);
      }
    });
  });
  return windows as CapturedWindow[];
}

const byStore = new WeakMap<RecordStore, Desktop>();

export function desktopOf(store: RecordStore): Desktop {
  let desktop = byStore.get(store);
  if (!desktop) byStore.set(store, (desktop = new Desktop()));
  return desktop;
}
