// A page of 200 placements in Chromium against the real backend: how long the
// page takes to its first drawn frame, and the frame times while one placement
// is dragged across the whole canvas (snap off, so every step aligns it with
// the other 199). A frame's time is the main thread's work for one step: the
// move's handling up to its commit, then the rendering of the frame that shows
// it. Prints the figures; the goal is a p95 within one 60 Hz frame (16.7 ms).
// Run: build/bench/canvas_drag_bench (or `make bench`); a busy machine shows
// in the figures.
import { loadavg } from 'node:os';
import type { Page } from 'playwright-core';
import { it } from 'vitest';
import { buildCanvasHarness, HARNESS_PATH } from '../ui/e2e/canvasHarness/build';
import { missingPart, scratchDir, startStack } from '../ui/e2e/harness';
import { line, ms, percentile, seedPageOf200, traced } from './pageOf200';

const LOADS = 5;

interface FirstRender {
  loaded: number;
  shown: number;
  frame: number;
}

async function load(page: Page, url: string): Promise<FirstRender> {
  await page.goto(url);
  await page.waitForFunction(() => window.__harness.firstFrameAt !== undefined, null, { timeout: 60000 });
  return page.evaluate(() => ({ loaded: window.__harness.pageLoadedAt!, shown: window.__harness.pageShownAt!, frame: window.__harness.firstFrameAt! }));
}

const FRAME_MARK = 'vantel-canvas-frame';

interface DragFigures {
  /** Main-thread time of each update: the move's handling and commit, then the next frame's rendering. */
  busy: number[];
  /** CPU time of the main thread in each frame. */
  cpu?: number[];
  /** The two parts of it. */
  scripts: number[];
  renders: number[];
  intervals: number[];
}

// Runs in the page: one pointer move per frame along `points` (client px), as
// a mouse sends them, and times each one: from the event to the commit that
// moved the placement, then the frame that draws it, from its start to the
// end of its rendering.
async function dragInPage([placementId, points, FRAME_MARK]: [string, [number, number][], string]): Promise<DragFigures> {
  const box = document.querySelector(`[data-placement-id="${placementId}"]`)!;
  let committed: ((at: number) => void) | null = null;
  const observer = new MutationObserver(() => committed?.(performance.now()));
  observer.observe(box, { attributes: true, attributeFilter: ['style'] });
  const channel = new MessageChannel();
  const nextTask = () =>
    new Promise<number>((resolve) => {
      channel.port1.onmessage = () => resolve(performance.now());
      channel.port2.postMessage(0);
    });
  const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));
  const send = (type: string, [x, y]: [number, number]) =>
    document.dispatchEvent(new PointerEvent(type, { clientX: x, clientY: y, bubbles: true, pointerId: 1, isPrimary: true, pointerType: 'mouse', buttons: 1 }));

  const busy: number[] = [];
  const scripts: number[] = [];
  const renders: number[] = [];
  const frames: number[] = [];
  let script = 0;
  let upcoming = nextFrame();
  for (const point of points) {
    const frame = await upcoming;
    console.timeStamp(FRAME_MARK);
    frames.push(frame);
    const rendered = await nextTask();
    if (frames.length > 1) {
      busy.push(script + (rendered - frame));
      scripts.push(script);
      renders.push(rendered - frame);
    }
    // A step that moves nothing (at an edge, or aligned where it was) commits nothing: the next frame ends the wait.
    upcoming = nextFrame();
    const sent = performance.now();
    const commit = new Promise<number>((resolve) => (committed = resolve));
    send('pointermove', point);
    const at = await Promise.race([commit, upcoming.then(() => NaN)]);
    script = Number.isNaN(at) ? 0 : at - sent;
  }
  send('pointerup', points[points.length - 1]);
  observer.disconnect();
  return { busy, scripts, renders, intervals: frames.slice(1).map((t, i) => t - frames[i]) };
}

async function dragAcross(page: Page, frames: number): Promise<DragFigures> {
  const canvas = (await page.getByRole('listbox', { name: 'Page canvas' }).boundingBox())!;
  const first = page.locator('[data-placement-id]').first();
  const start = (await first.boundingBox())!;
  const from: [number, number] = [start.x + start.width / 2, start.y + start.height / 2];
  const corners: [number, number][] = [
    from,
    [canvas.x + canvas.width - 10, canvas.y + canvas.height - 10],
    [canvas.x + canvas.width - 10, canvas.y + 10],
    from,
  ];
  // The path, cut into one step a frame.
  const points: [number, number][] = [];
  const legs = corners.length - 1;
  for (let leg = 0; leg < legs; leg++) {
    const [a, b] = [corners[leg], corners[leg + 1]];
    const n = Math.round(frames / legs);
    for (let i = 1; i <= n; i++) points.push([a[0] + ((b[0] - a[0]) * i) / n, a[1] + ((b[1] - a[1]) * i) / n]);
  }
  await page.mouse.move(...from);
  await page.mouse.down();
  const id = (await first.getAttribute('data-placement-id'))!;
  const { result, cpu } = await traced(page, () => page.evaluate(dragInPage, [id, points, FRAME_MARK] as [string, [number, number][], string]), FRAME_MARK);
  await page.mouse.up();
  return { ...result, cpu };
}

it.skipIf(missingPart() !== null)('drags one of 200 placements across the canvas', async () => {
  const built = scratchDir('bench-canvas-harness');
  await buildCanvasHarness(built.dir);
  const stack = await startStack({ dist: built.dir, name: 'bench-canvas' });
  try {
    const { profileId, pageId } = await seedPageOf200(stack);
    const page = await stack.context.newPage();
    const url = `${stack.uiUrl}${HARNESS_PATH}?profile=${profileId}&page=${pageId}`;

    const loads: FirstRender[] = [];
    for (let i = 0; i < LOADS; i++) loads.push(await load(page, url));
    const toFrame = loads.map((l) => l.frame);
    const renderToFrame = loads.map((l) => l.frame - l.loaded);

    await page.getByTitle('Snap to grid').click(); // off: every step aligns against the other placements
    await dragAcross(page, 60); // warm-up
    const { busy, scripts, renders, intervals, cpu = [] } = await dragAcross(page, 480);
    const p95 = percentile(cpu, 95);

    line('canvas with 200 placements (Chromium, headless, software rendering)');
    line(`  first render, ${LOADS} loads: navigation to first drawn frame p50 ${ms(percentile(toFrame, 50))}, max ${ms(Math.max(...toFrame))}`);
    line(`    of which the page record to its first drawn frame: p50 ${ms(percentile(renderToFrame, 50))}, max ${ms(Math.max(...renderToFrame))}`);
    line(`  dragging one placement across the canvas, one move a frame (${busy.length} frames):`);
    line(`    frame time, main-thread CPU                      p50 ${ms(percentile(cpu, 50))}, p95 ${ms(p95)}, max ${ms(Math.max(...cpu))}`);
    line(`    frame time, wall clock (move, commit, render)    p50 ${ms(percentile(busy, 50))}, p95 ${ms(percentile(busy, 95))}, max ${ms(Math.max(...busy))}`);
    line(`      of which the move up to its commit (*)         p50 ${ms(percentile(scripts, 50))}, p95 ${ms(percentile(scripts, 95))}, max ${ms(Math.max(...scripts))}`);
    line(`      and the frame's style, layout and paint        p50 ${ms(percentile(renders, 50))}, p95 ${ms(percentile(renders, 95))}, max ${ms(Math.max(...renders))}`);
    line(`      (*) a commit that lands after the next frame began counts in that frame's part`);
    line(`    frame interval                                   p50 ${ms(percentile(intervals, 50))}, p95 ${ms(percentile(intervals, 95))}, max ${ms(Math.max(...intervals))}`);
    line(`  goal: frame time (CPU) p95 within 16.7 ms: ${p95 <= 16.7 ? 'met' : 'not met'}; load average ${loadavg()[0].toFixed(1)} while it ran`);
  } finally {
    await stack.stop();
    built.remove();
  }
});
