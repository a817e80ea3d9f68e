// Themes in Chromium against the real backend, at the largest size the theme
// import takes (256 tokens, a file just under 64 KB): how long applying one
// takes, from the user's choice to the first frame drawn with it, and how much
// longer a start with it active takes than a start with the classic theme.
// Prints each figure beside its goal and its floor (the same step with the
// classic theme). Goals: applying at most 100 ms; a start at most 1.1 times a
// classic start.
// Run: build/bench/theme_apply_bench (or `make bench`); a busy machine shows in the figures.
import { loadavg } from 'node:os';
import type { CDPSession, Page } from 'playwright-core';
import { it } from 'vitest';
import { MAX_THEME_FILE_BYTES, MAX_THEME_TOKENS } from '../ui/core/stores/themeRules';
import { THEME_PRESETS } from '../ui/core/stores/theme';
import { missingPart, openUi, startStack } from '../ui/e2e/harness';

const SWITCHES = 15;
const IMPORTS = 7;
const STARTS = 9;
const APPLY_GOAL_MS = 100;
const START_GOAL_RATIO = 1.1;

const ms = (n: number) => `${n.toFixed(1)} ms`;
const line = (text: string) => process.stdout.write(`${text}\n`);

function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1))];
}

/**
 * The largest theme file the import takes: every token of the presets plus made-up
 * ones up to the token limit, their values (font lists) long enough to bring the
 * file just under the size limit. `variant` makes two such themes differ.
 */
function largestTheme(name: string, variant: number): string {
  const tokens: Record<string, string> = { ...THEME_PRESETS.classic, '--accent': variant ? '#2288cc' : '#cc8822' };
  const extra = MAX_THEME_TOKENS - Object.keys(tokens).length;
  const text = (length: number) => {
    for (let i = 0; i < extra; i++) tokens[`--bench-token-${i}`] = `'Font ${variant}-${i}', `.repeat(40).slice(0, length) + 'sans-serif';
    return JSON.stringify({ name, tokens }, null, 2);
  };
  let length = 10;
  while (Buffer.byteLength(text(length + 1)) <= MAX_THEME_FILE_BYTES) length += 1;
  return text(length);
}

// Runs in the page: clicks the card named `name` and times it to the first frame
// drawn after the root's style changed (0 when that theme is active already).
async function switchInPage(name: string): Promise<number> {
  const card = [...document.querySelectorAll('button[aria-pressed]')].find((b) => b.textContent?.includes(name)) as HTMLButtonElement;
  if (card.getAttribute('aria-pressed') === 'true') return 0;
  const applied = new Promise<void>((resolve) => {
    const observer = new MutationObserver(() => {
      observer.disconnect();
      resolve();
    });
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ['style'] });
  });
  const started = performance.now();
  card.click();
  await applied;
  await new Promise((resolve) => requestAnimationFrame(resolve));
  // The frame's style, layout and paint have run once the next task does.
  await new Promise((resolve) => setTimeout(resolve, 0));
  return performance.now() - started;
}

/** Wall-clock times and the page's main-thread CPU time of the same steps. */
interface Figures {
  wall: number[];
  cpu: number[];
}

// The CPU time the page's main thread has used so far, in ms: a loaded machine
// stretches the wall clock, hardly this.
async function threadTime(cdp: CDPSession): Promise<number> {
  const { metrics } = (await cdp.send('Performance.getMetrics')) as { metrics: { name: string; value: number }[] };
  return (metrics.find((m) => m.name === 'ThreadTime')?.value ?? NaN) * 1000;
}

async function measured(cdp: CDPSession, step: () => Promise<number>, into: Figures): Promise<void> {
  const before = await threadTime(cdp);
  into.wall.push(await step());
  const cpu = (await threadTime(cdp)) - before;
  // A step that moved to another renderer process has no figure of its own.
  if (cpu >= 0) into.cpu.push(cpu);
}

async function switchTimes(page: Page, cdp: CDPSession, name: string, back: string): Promise<Figures> {
  const figures: Figures = { wall: [], cpu: [] };
  await page.evaluate(switchInPage, back);
  for (let i = 0; i < SWITCHES; i++) {
    await measured(cdp, () => page.evaluate(switchInPage, name), figures);
    await page.evaluate(switchInPage, back);
  }
  return figures;
}

// From the file picked to the first frame drawn with its theme.
async function importTimes(page: Page, files: { name: string; text: string }[]): Promise<number[]> {
  const times: number[] = [];
  for (let i = 0; i < IMPORTS; i++) {
    const file = files[i % files.length];
    await page.evaluate(() => {
      const w = window as unknown as { __themeBench: Promise<number> };
      w.__themeBench = new Promise<number>((resolve) => {
        let started = 0;
        document.addEventListener('change', () => (started = performance.now()), { capture: true, once: true });
        const observer = new MutationObserver(() => {
          observer.disconnect();
          requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - started), 0));
        });
        observer.observe(document.documentElement, { attributes: true, attributeFilter: ['style'] });
      });
    });
    await page.getByLabel('Theme file to import').setInputFiles({ name: `${file.name}.vantel-theme.json`, mimeType: 'application/json', buffer: Buffer.from(file.text) });
    times.push(await page.evaluate(() => (window as unknown as { __themeBench: Promise<number> }).__themeBench));
  }
  return times;
}

// A start of the program's page: from the navigation to the first frame after the sidebar shows.
async function startTime(page: Page, uiUrl: string): Promise<number> {
  const started = Date.now();
  await page.goto(`${uiUrl}/`);
  const navigated = Date.now() - started;
  return page.evaluate(
    (navigated) =>
      new Promise<number>((resolve) => {
        const done = () => requestAnimationFrame(() => setTimeout(() => resolve(Math.max(performance.now(), navigated)), 0));
        if (document.querySelector('nav[data-tour="sidebar"]')) return done();
        const observer = new MutationObserver(() => {
          if (!document.querySelector('nav[data-tour="sidebar"]')) return;
          observer.disconnect();
          done();
        });
        observer.observe(document.body, { childList: true, subtree: true });
      }),
    navigated,
  );
}

it.skipIf(missingPart() !== null)('applies the largest theme the import takes', async () => {
  const stack = await startStack({ name: 'bench-themes' });
  try {
    const page = stack.page;
    await page.setViewportSize({ width: 1280, height: 800 });
    await openUi(page, '/settings');
    await page.locator('[data-settings-tab="appearance"]').click();
    const files = [
      { name: 'Largest A', text: largestTheme('Largest A', 0) },
      { name: 'Largest B', text: largestTheme('Largest B', 1) },
    ];
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const imports = await importTimes(page, files);
    const toLargest = await switchTimes(page, cdp, 'Largest A', 'Largest B');
    const toClassic = await switchTimes(page, cdp, 'Classic', 'Brutalist');

    // Starts, with the classic theme and with the largest one, in turn.
    // Wall clock only: a navigation may start a renderer of its own, whose CPU time the page's metrics do not carry over.
    const classicStarts: number[] = [];
    const largestStarts: number[] = [];
    const choose = (id: string) => page.evaluate((preset) => localStorage.setItem('setting_themePreset', JSON.stringify(preset)), id);
    await startTime(page, stack.uiUrl); // warm-up
    for (let i = 0; i < STARTS; i++) {
      await choose('classic');
      classicStarts.push(await startTime(page, stack.uiUrl));
      await choose('custom-largest-a');
      largestStarts.push(await startTime(page, stack.uiUrl));
    }
    await cdp.detach();

    const p50 = (values: number[]) => percentile(values, 50);
    const figures = (f: Figures) => `wall p50 ${ms(p50(f.wall))}, p95 ${ms(percentile(f.wall, 95))}; main-thread CPU p50 ${ms(p50(f.cpu))}`;
    const verdict = (ok: boolean) => (ok ? 'met' : 'not met');
    const ratio = (a: number[], b: number[]) => p50(a) / p50(b);
    line(`themes at the import's largest size: ${MAX_THEME_TOKENS} tokens, ${Buffer.byteLength(files[0].text)} bytes (limit ${MAX_THEME_FILE_BYTES}) (Chromium, headless)`);
    line(`  applying it, choice to first frame drawn, ${SWITCHES} switches: ${figures(toLargest)}`);
    line(`    goal at most ${APPLY_GOAL_MS} ms: wall ${verdict(p50(toLargest.wall) <= APPLY_GOAL_MS)}, CPU ${verdict(p50(toLargest.cpu) <= APPLY_GOAL_MS)}`);
    line(`    floor, the classic theme (29 tokens): ${figures(toClassic)}`);
    line(`  importing its file, pick to first frame drawn, ${IMPORTS} imports: wall p50 ${ms(p50(imports))}, max ${ms(Math.max(...imports))}`);
    line(`  a start, navigation to the first frame with the sidebar, ${STARTS} each:`);
    const wall = (values: number[]) => `wall p50 ${ms(p50(values))}, p95 ${ms(percentile(values, 95))}`;
    line(`    with it: ${wall(largestStarts)}`);
    line(`    floor, the classic theme: ${wall(classicStarts)}`);
    const startRatio = ratio(largestStarts, classicStarts);
    line(`    ratio ${startRatio.toFixed(3)}, goal at most ${START_GOAL_RATIO}: ${verdict(startRatio <= START_GOAL_RATIO)}`);
    line(`  load average ${loadavg()[0].toFixed(1)} while it ran`);
  } finally {
    await stack.stop();
  }
});
