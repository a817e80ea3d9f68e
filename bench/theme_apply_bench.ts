// Themes in Chromium against the real backend, at the largest size the theme
// import takes (256 tokens, a file just under 64 KB): how long applying one
// takes, from the user's choice to the first frame drawn with it, and how much
// longer a start with it active takes than a start with the classic theme.
// Prints each figure beside its goal and its floor (the same step with the
// classic theme). Goals: applying at most 100 ms; a start at most 1.1 times a
// classic start.
// Run: build/bench/theme_apply_bench (or `make bench`); a busy machine shows in the figures.
import { loadavg } from 'node:os';
import type { Page } from 'playwright-core';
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

async function switchTimes(page: Page, name: string, back: string): Promise<number[]> {
  const times: number[] = [];
  await page.evaluate(switchInPage, back);
  for (let i = 0; i < SWITCHES; i++) {
    times.push(await page.evaluate(switchInPage, name));
    await page.evaluate(switchInPage, back);
  }
  return times;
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
  await page.goto(`${uiUrl}/`);
  return page.evaluate(
    () =>
      new Promise<number>((resolve) => {
        const done = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0));
        if (document.querySelector('nav[data-tour="sidebar"]')) return done();
        const observer = new MutationObserver(() => {
          if (!document.querySelector('nav[data-tour="sidebar"]')) return;
          observer.disconnect();
          done();
        });
        observer.observe(document.body, { childList: true, subtree: true });
      }),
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
    const imports = await importTimes(page, files);
    const toLargest = await switchTimes(page, 'Largest A', 'Largest B');
    const toClassic = await switchTimes(page, 'Classic', 'Brutalist');

    // Starts, with the classic theme and with the largest one, in turn.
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
    const applied = percentile(toLargest, 50);
    const ratio = percentile(largestStarts, 50) / percentile(classicStarts, 50);

    line(`themes at the import's largest size: ${MAX_THEME_TOKENS} tokens, ${Buffer.byteLength(files[0].text)} bytes (limit ${MAX_THEME_FILE_BYTES}) (Chromium, headless)`);
    line(`  applying it, choice to first frame drawn, ${SWITCHES} switches: p50 ${ms(applied)}, p95 ${ms(percentile(toLargest, 95))}, max ${ms(Math.max(...toLargest))}`);
    line(`    goal at most ${APPLY_GOAL_MS} ms: ${applied <= APPLY_GOAL_MS ? 'met' : 'not met'}; floor (classic, 29 tokens) p50 ${ms(percentile(toClassic, 50))}`);
    line(`  importing its file, pick to first frame drawn, ${IMPORTS} imports: p50 ${ms(percentile(imports, 50))}, max ${ms(Math.max(...imports))}`);
    line(`  a start, navigation to the first frame with the sidebar, ${STARTS} each:`);
    line(`    with it p50 ${ms(percentile(largestStarts, 50))}; floor (classic theme) p50 ${ms(percentile(classicStarts, 50))}`);
    line(`    ratio ${ratio.toFixed(3)}, goal at most ${START_GOAL_RATIO}: ${ratio <= START_GOAL_RATIO ? 'met' : 'not met'}; load average ${loadavg()[0].toFixed(1)} while it ran`);
  } finally {
    await stack.stop();
  }
});
