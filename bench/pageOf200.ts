// What the Chromium benchmarks of the page editor share: a page of 200 placed
// buttons of mixed looks on the real backend, and how they print figures.
import type { Page } from 'playwright-core';
import type { Stack } from '../ui/e2e/harness';

export const COLUMNS = 20;
export const ROWS = 10;
const SHAPES = ['rounded', 'circle', 'hexagon', 'square', 'star'];

export function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1))];
}

export const ms = (n: number) => `${n.toFixed(1)} ms`;
export const line = (text: string) => process.stdout.write(`${text}\n`);

/** A profile with one page of 200 buttons in a 20 x 10 grid. */
export async function seedPageOf200(stack: Stack): Promise<{ profileId: string; pageId: string }> {
  const profileId = ((await stack.request('profile:create', { name: 'Bench' })).profile as { id: string }).id;
  const pageId = ((await stack.request('page:create', { profileId, name: 'Busy', layout: { rows: ROWS, columns: COLUMNS } })).page as { id: string }).id;
  for (let i = 0; i < COLUMNS * ROWS; i++) {
    const ack = await stack.request('page:addButton', {
      pageId,
      button: {
        name: `B${i}`,
        displayName: true,
        color: `#${(0x335599 + i * 0x0a0703).toString(16).slice(-6)}`,
        shape: SHAPES[i % SHAPES.length],
        showShadow: i % 3 === 0,
        glowBorder: i % 7 === 0,
        labelTemplate: i % 4 === 0 ? `{game.state.n${i}}` : undefined,
        action: i % 10 === 0 ? 'system_monitor' : 'key_binding',
      },
      position: { x: (i % COLUMNS) * (100 / COLUMNS), y: Math.floor(i / COLUMNS) * (100 / ROWS) },
      size: { width: 100 / COLUMNS - 0.5, height: 100 / ROWS - 1 },
    });
    if (!ack.success) throw new Error(`placing B${i}: ${String(ack.error)}`);
  }
  return { profileId, pageId };
}

interface TraceEvent {
  name: string;
  ph: string;
  ts: number;
  tid: number;
  tdur?: number;
  dur?: number;
  args?: { data?: { message?: string } };
}

/** The main thread's top-level kinds of work, by trace event. */
const PARTS: Record<string, string> = {
  FunctionCall: 'script',
  EvaluateScript: 'script',
  FireAnimationFrame: 'script',
  UpdateLayoutTree: 'style',
  Layout: 'layout',
  PrePaint: 'pre-paint',
  Paint: 'paint',
  Layerize: 'layerize',
};

/**
 * Runs `work` under a trace and sums, between each two marks the page set with
 * console.timeStamp(mark), the CPU time of the page's main thread (every task,
 * not the wall clock): a busy machine slows the wall clock, hardly this.
 */
export async function traced<T>(page: Page, work: () => Promise<T>, mark: string): Promise<{ result: T; cpu: number[]; parts: Record<string, number>[] }> {
  const cdp = await page.context().newCDPSession(page);
  const events: TraceEvent[] = [];
  cdp.on('Tracing.dataCollected', (e) => events.push(...(e.value as unknown as TraceEvent[])));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { categories: 'devtools.timeline,disabled-by-default-devtools.timeline', transferMode: 'ReportEvents' });
  const result = await work();
  await cdp.send('Tracing.end');
  await complete;
  await cdp.detach();
  const marks = events.filter((e) => e.name === 'TimeStamp' && e.args?.data?.message === mark).sort((a, b) => a.ts - b.ts);
  const main = marks[0]?.tid;
  const tasks = events.filter((e) => e.name === 'RunTask' && e.ph === 'X' && e.tid === main && e.tdur !== undefined);
  const cpu = marks.slice(1).map((end, i) => {
    const start = marks[i].ts;
    return tasks.filter((t) => t.ts >= start && t.ts < end.ts).reduce((sum, t) => sum + t.tdur!, 0) / 1000;
  });
  // The same windows by what the main thread did in them, for finding where the time goes. A style
  // or layout that a script forced is counted as "forced", and not again as the script's.
  const parts = marks.slice(1).map((end, i) => {
    const inWindow = events.filter((e) => PARTS[e.name] && e.ph === 'X' && e.tid === main && e.tdur !== undefined && e.ts >= marks[i].ts && e.ts < end.ts);
    const scripts = inWindow.filter((e) => PARTS[e.name] === 'script');
    const sums: Record<string, number> = {};
    const add = (part: string, by: number) => (sums[part] = (sums[part] ?? 0) + by / 1000);
    for (const e of inWindow) {
      const part = PARTS[e.name];
      const forcedBy = part === 'script' ? undefined : scripts.find((s) => e.ts >= s.ts && e.ts < s.ts + (s.dur ?? 0));
      if (forcedBy) {
        add(`forced ${part}`, e.tdur!);
        add('script', -e.tdur!);
      } else {
        add(part, e.tdur!);
      }
    }
    return sums;
  });
  return { result, cpu, parts };
}

