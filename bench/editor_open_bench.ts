// Opening the page editor from inside the app on a page of 200 buttons, in
// Chromium against the real backend: the time from the navigation to the first
// frame that draws the page's buttons, beside the floor of the same machine in
// the same run, a click that draws 200 plain boxes. Prints the figures with
// their goals: at most 100 ms, and at most 4 times the floor.
// Run: build/bench/editor_open_bench (or `make bench`), RUNS=<n> in the
// environment for more runs than 9; a busy machine shows in the figures.
import { loadavg } from 'node:os';
import type { Page } from 'playwright-core';
import { it } from 'vitest';
import { missingPart, openUi, startStack } from '../ui/e2e/harness';
import { COLUMNS, ROWS, line, ms, percentile, seedPageOf200, traced } from './pageOf200';

const RUNS = Number(process.env.RUNS ?? 9);
const GOAL_MS = 100;
const GOAL_TIMES_FLOOR = 4;
const PLACED = COLUMNS * ROWS;

const MARK = 'vantel-editor-open';

// In the page: the time from `act` until the frame that shows `count` elements
// matching `selector` has been drawn (its rendering done). Marks for the trace
// go in tasks of their own just before the act and just after the frame.
function drawnAfter(act: () => void, selector: string, count: number, mark: string): Promise<number> {
  const nextTask = (then: () => void) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = then;
    channel.port2.postMessage(0);
  };
  return new Promise((resolve) => {
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        console.timeStamp(mark);
        nextTask(() => {
          const start = performance.now();
          act();
          const check = () => {
            if (document.querySelectorAll(selector).length < count) return requestAnimationFrame(check);
            // Posted from this frame's callbacks, the message runs once the frame is drawn.
            nextTask(() => {
              const took = performance.now() - start;
              console.timeStamp(mark);
              resolve(took);
            });
          };
          requestAnimationFrame(check);
        });
      }),
    );
  });
}

/** Wall-clock and main-thread CPU time of one measured step. */
async function measured(page: Page, step: () => Promise<number>): Promise<{ wall: number; cpu: number; parts: Record<string, number> }> {
  const { result, cpu, parts } = await traced(page, step, MARK);
  return { wall: result, cpu: cpu[0] ?? NaN, parts: parts[0] ?? {} };
}

async function openEditor(page: Page, at: string): Promise<number> {
  return page.evaluate(
    ([to, count, measure, mark]) => {
      const drawn = new Function(`return (${measure})`)() as typeof drawnAfter;
      return drawn(
        () => {
          history.pushState(null, '', to);
          dispatchEvent(new PopStateEvent('popstate'));
        },
        '[data-placement-id]',
        count,
        mark,
      );
    },
    [at, PLACED, drawnAfter.toString(), MARK] as const,
  );
}

/** The floor: a click whose handler adds 200 positioned boxes with a label each. */
async function plainBoxes(page: Page): Promise<number> {
  return page.evaluate(
    ([count, columns, rows, measure, mark]) => {
      const drawn = new Function(`return (${measure})`)() as typeof drawnAfter;
      const host = document.createElement('div');
      host.style.cssText = 'position:fixed;inset:10% 20%;z-index:9999;pointer-events:none';
      document.body.append(host);
      const button = document.createElement('button');
      button.addEventListener('click', () => {
        for (let i = 0; i < count; i++) {
          const box = document.createElement('div');
          box.setAttribute('data-plain-box', '');
          box.textContent = `B${i}`;
          box.style.cssText = `position:absolute;left:${(i % columns) * (100 / columns)}%;top:${Math.floor(i / columns) * (100 / rows)}%;width:${100 / columns - 0.5}%;height:${100 / rows - 1}%;background:#3366cc;color:#fff;border-radius:8px;font-size:12px;display:flex;align-items:center;justify-content:center`;
          host.append(box);
        }
      });
      return drawn(() => button.click(), '[data-plain-box]', count, mark).finally(() => host.remove());
    },
    [PLACED, COLUMNS, ROWS, drawnAfter.toString(), MARK] as const,
  );
}

it.skipIf(missingPart() !== null)('opens the editor of a page of 200 buttons from inside the app', async () => {
  const stack = await startStack({ name: 'bench-editor-open' });
  try {
    const { profileId, pageId } = await seedPageOf200(stack);
    const page = stack.page;
    const profileAt = `/profiles/${profileId}`;
    const editorAt = `${profileAt}/pages/${pageId}`;
    const back = async () => {
      await page.evaluate((to) => {
        history.pushState(null, '', to);
        dispatchEvent(new PopStateEvent('popstate'));
      }, profileAt);
      await page.locator(`[data-page-id="${pageId}"]`).waitFor();
      await page.locator('[data-placement-id]').first().waitFor({ state: 'detached' });
    };
    await openUi(page, profileAt);
    await page.locator(`[data-page-id="${pageId}"]`).waitFor();
    // Warm-up: the editor's code is loaded once, as in any session.
    await openEditor(page, editorAt);

    const opens: Awaited<ReturnType<typeof measured>>[] = [];
    const floors: Awaited<ReturnType<typeof measured>>[] = [];
    for (let i = 0; i < RUNS; i++) {
      await back();
      opens.push(await measured(page, () => openEditor(page, editorAt)));
      floors.push(await measured(page, () => plainBoxes(page)));
    }
    const figures = (runs: { wall: number; cpu: number }[], of: 'wall' | 'cpu') => {
      const values = runs.map((r) => r[of]);
      return { p50: percentile(values, 50), text: `p50 ${ms(percentile(values, 50))}, min ${ms(Math.min(...values))}, max ${ms(Math.max(...values))}` };
    };
    line(`opening the page editor of a page of ${PLACED} buttons from the profile screen (Chromium, headless, software rendering), ${RUNS} runs:`);
    for (const of of ['cpu', 'wall'] as const) {
      const open = figures(opens, of);
      const floor = figures(floors, of);
      const times = open.p50 / floor.p50;
      line(`  ${of === 'cpu' ? 'main-thread CPU' : 'wall clock'}:`);
      line(`    navigation to the first frame that draws the buttons  ${open.text}`);
      line(`    floor: a click that draws ${PLACED} plain boxes          ${floor.text}`);
      line(`    goal: p50 at most ${GOAL_MS} ms: ${open.p50 <= GOAL_MS ? 'met' : 'not met'}; at most ${GOAL_TIMES_FLOOR} times the floor (${times.toFixed(1)} times): ${times <= GOAL_TIMES_FLOOR ? 'met' : 'not met'}`);
    }
    const parts = [...new Set(opens.flatMap((r) => Object.keys(r.parts)))];
    line(`  where the opening's main-thread time goes (p50 of each): ${parts.map((p) => `${p} ${ms(percentile(opens.map((r) => r.parts[p] ?? 0), 50))}`).join(', ')}`);
    line(`  load average ${loadavg()[0].toFixed(1)} while it ran`);
  } finally {
    await stack.stop();
  }
});
