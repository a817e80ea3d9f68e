// Theme files in Chromium against the real backend: a file far larger than any
// theme is refused at once and the link stays up, the largest theme the import
// takes lands on the page whole, a theme that local storage cannot hold changes
// nothing, and tokens that are not custom properties, or whose values would
// fetch something, never reach the page.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { UI_ORIGIN } from './localhostProxy';
import { missingPart, openUi, startStack, type Stack } from './harness';

const themeFile = (name: string, tokens: Record<string, string>) => ({
  name: `${name}.vantel-theme.json`,
  mimeType: 'application/json',
  buffer: Buffer.from(JSON.stringify({ name, tokens }, null, 2)),
});

/** A theme of `count` tokens ("--t0"...), each value padded to about `valueLength` characters. */
function bigTheme(count: number, valueLength = 8): Record<string, string> {
  const tokens: Record<string, string> = { '--accent': '#13579b' };
  for (let i = 0; i < count - 1; i++) tokens[`--t${i}`] = `${i}px`.padEnd(valueLength, '0');
  return tokens;
}

describe.skipIf(missingPart() !== null)('theme files in Chromium', () => {
  let s: Stack;
  beforeAll(async () => {
    s = await startStack({ name: 'themes' });
  });
  afterAll(async () => s?.stop());

  const importFile = (file: ReturnType<typeof themeFile>) => s.page.getByLabel('Theme file to import').setInputFiles(file);
  const alertText = async () => {
    const alert = s.page.getByRole('alert');
    await alert.waitFor();
    return alert.textContent();
  };
  const rootToken = (name: string) => s.page.evaluate((n) => document.documentElement.style.getPropertyValue(n), name);
  const storedPreset = () => s.page.evaluate(() => localStorage.getItem('setting_themePreset'));
  const openAppearance = async () => {
    await s.page.locator('[data-settings-tab="appearance"]').click();
    await s.page.getByRole('button', { name: 'Import Theme' }).waitFor();
  };
  // Each case starts with the classic theme, no custom themes and room in local storage.
  const freshStart = async () => {
    await openUi(s.page, '/settings');
    await s.page.evaluate(() => {
      for (const key of Object.keys(localStorage)) if (key !== 'setting_onboardingVersion') localStorage.removeItem(key);
    });
    await s.page.reload();
    await openAppearance();
  };

  it('refuses a theme file of 30,000 tokens at once, keeping the link and the current look', async () => {
    await s.page.setViewportSize({ width: 1024, height: 700 });
    await freshStart();
    const huge = themeFile('Huge', bigTheme(30000, 90));
    expect(huge.buffer.length).toBeGreaterThan(3_000_000);
    await importFile(huge);
    expect(await alertText()).toMatch(/^Could not import Huge\.vantel-theme\.json: This theme file is too large \(3\.\d MB\)/);
    expect(await s.page.getByRole('button', { name: 'Export Huge' }).count()).toBe(0);
    expect(await rootToken('--accent')).toBe('#D4A017');

    // A small file with ten times the tokens of a real theme: refused for the count.
    await importFile(themeFile('Many', bigTheme(300, 1)));
    await s.page.getByRole('alert').getByText(/too many tokens \(300\): a theme holds at most 256/).waitFor();
    await s.shot('themes_refused');

    await s.page.locator('[data-settings-tab="general"]').click();
    await s.page.getByText('Current connection status').waitFor();
    expect(await s.page.locator('[data-tour="settings-computer"]').getByText('Connected', { exact: true }).isVisible()).toBe(true);
  });

  it('applies the largest theme the import takes, every token of it, and keeps it across a start', async () => {
    await freshStart();
    const tokens = bigTheme(256, 200);
    const largest = themeFile('Largest', tokens);
    expect(largest.buffer.length).toBeGreaterThan(50_000);
    await importFile(largest);
    await s.page.getByRole('button', { name: 'Export Largest' }).waitFor();
    await s.page.waitForFunction(() => document.documentElement.style.getPropertyValue('--accent') === '#13579b');
    expect(await rootToken('--t254')).toBe(tokens['--t254']);
    expect(await s.page.getByRole('alert').count()).toBe(0);
    expect(await storedPreset()).toBe('"custom-largest"');

    await s.page.reload();
    await s.page.waitForFunction(() => document.documentElement.style.getPropertyValue('--t254') !== '');
    expect(await rootToken('--accent')).toBe('#13579b');
  });

  it('keeps the stored choice when local storage cannot hold an imported theme, and says why', async () => {
    await freshStart();
    // Everything but a little room taken by another item of the same origin.
    await s.page.evaluate(() => {
      const fill: string[] = [];
      for (let chunk = 1 << 20; chunk >= 256; chunk >>= 1) {
        for (;;) {
          try {
            localStorage.setItem(`filler${fill.length}`, 'x'.repeat(chunk));
            fill.push('');
          } catch {
            break;
          }
        }
      }
    });
    await importFile(themeFile('Roomy', bigTheme(200, 100)));
    expect(await alertText()).toContain('The theme "Roomy" could not be stored (local storage is full); nothing was changed.');
    expect(await s.page.getByRole('button', { name: 'Export Roomy' }).count()).toBe(0);
    expect(await storedPreset()).toBe('"classic"');
    expect(await s.page.evaluate(() => localStorage.getItem('setting_customThemes'))).toBe('{}');
    expect(await rootToken('--accent')).toBe('#D4A017');
    expect(await s.page.getByRole('button', { name: /^Classic/ }).getAttribute('aria-pressed')).toBe('true');

    // With the room back, the next start still has the classic look and no trace of it.
    await s.page.evaluate(() => {
      for (const key of Object.keys(localStorage)) if (key.startsWith('filler')) localStorage.removeItem(key);
    });
    await s.page.reload();
    await openAppearance();
    expect(await s.page.getByRole('button', { name: 'Export Roomy' }).count()).toBe(0);
    expect(await rootToken('--accent')).toBe('#D4A017');
  });

  it('applies only custom properties, and none whose value would fetch something', async () => {
    await freshStart();
    const fetched: string[] = [];
    s.page.on('request', (request) => {
      if (request.url().includes('/theme-probe-')) fetched.push(new URL(request.url()).pathname);
    });
    await importFile(
      themeFile('Probe', {
        '--accent': '#24680a',
        '--surface-base': `url(${UI_ORIGIN}/theme-probe-base.png)`,
        '--bg-gradient': `image-set("${UI_ORIGIN}/theme-probe-set.png" 1x)`,
        '--text-primary': 'red; background-image: url(/theme-probe-inject.png)',
        color: 'rgb(255, 0, 0)',
        'background-image': `url(${UI_ORIGIN}/theme-probe-image.png)`,
      }),
    );
    await s.page.getByRole('button', { name: 'Export Probe' }).waitFor();
    await s.page.waitForFunction(() => document.documentElement.style.getPropertyValue('--accent') === '#24680a');
    const style = await s.page.evaluate(() => {
      const root = document.documentElement;
      return {
        color: root.style.getPropertyValue('color'),
        image: root.style.getPropertyValue('background-image'),
        base: root.style.getPropertyValue('--surface-base'),
        gradient: root.style.getPropertyValue('--bg-gradient'),
        text: root.style.getPropertyValue('--text-primary'),
        bodyImage: getComputedStyle(document.body).backgroundImage,
      };
    });
    expect(style).toEqual({ color: '', image: '', base: '', gradient: '', text: '', bodyImage: 'none' });

    // A fetch the page does start shows here; once it has, none of the theme's came before it.
    await s.page.evaluate((origin) => {
      const probe = document.createElement('div');
      probe.style.cssText = `position: fixed; width: 4px; height: 4px; background-image: url(${origin}/theme-probe-control.png)`;
      document.body.append(probe);
    }, UI_ORIGIN);
    await expect.poll(() => fetched, { timeout: 10000 }).toContain('/theme-probe-control.png');
    expect(fetched).toEqual(['/theme-probe-control.png']);
    expect(await s.page.evaluate(() => JSON.parse(localStorage.getItem('setting_customThemes') ?? '{}')['custom-probe'].tokens)).toEqual({
      '--accent': '#24680a',
    });
  });
});
