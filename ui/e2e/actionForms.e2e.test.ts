// Every action form in the real button editor, in Chromium against the real
// backend: a button is configured through the form, the configuration is
// stored on the page and in the library, is found again after a reload, and
// "Test Action" reports what the backend said. OBS, Streamer.bot and VoiceMeeter
// are connected through the backend's test-control channel, so both the lists
// and the free text are met.
import path from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { missingPart, screenshotDir, startStack, type Stack } from './harness';

const SPLASH_AND_LOAD_MS = 60000;
const SETTLED = { timeout: 15000 };
const SUCCESS = 'Command executed successfully';

type Config = Record<string, unknown>;

let stack: Stack;
let page: Page;
let profileId: string;
let otherProfileId: string;
let lobbyId: string;
const pageIds: string[] = [];
let buttonId: string;
const problems: string[] = [];

const panel = () => page.getByRole('region', { name: 'Button Editor' });

async function stored(): Promise<{ placed: Config; library: Config }> {
  const ack = await stack.request('page:get', { pageId: pageIds[0] });
  const placement = (ack.page as { buttons: { button: { id: string; actionConfig?: Config } }[] }).buttons[0];
  const list = await stack.request('button:list', { profileId });
  const library = (list.buttons as { id: string; actionConfig?: Config }[]).find((b) => b.id === placement.button.id)!;
  return { placed: placement.button.actionConfig ?? {}, library: library.actionConfig ?? {} };
}

async function openActionTab(): Promise<void> {
  await page.getByRole('listbox', { name: 'Page canvas' }).waitFor({ timeout: SPLASH_AND_LOAD_MS });
  const placed = page.locator('[data-placement-id]').first();
  await placed.click();
  await expect.poll(() => placed.getAttribute('aria-selected'), SETTLED).toBe('true');
  await panel().getByRole('tab', { name: 'Action' }).click();
}

async function openEditor(): Promise<void> {
  await page.goto(`${stack.uiUrl}/profiles/${profileId}/pages/${pageIds[0]}`);
  await openActionTab();
}

async function pickAction(label: RegExp, search: string): Promise<void> {
  await panel().getByRole('button', { name: 'Action type' }).click();
  await page.getByPlaceholder('Search actions...').fill(search);
  await page.getByRole('option', { name: label }).click();
}

/** A range input moved as a drag would leave it. */
async function slide(range: Locator, value: number): Promise<void> {
  await range.evaluate((el, v) => {
    const input = el as HTMLInputElement;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, String(v));
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);
}

async function selected(select: Locator): Promise<string> {
  return select.evaluate((el) => {
    const s = el as HTMLSelectElement;
    return s.options[s.selectedIndex]?.text ?? '';
  });
}

/** The Streamer.bot action field: a list once actions are known, else free text. */
const sbAction = (p: Locator) => p.locator('select, input').and(p.getByLabel('Action', { exact: true }));

async function shot(name: string): Promise<void> {
  await page.screenshot({ path: path.join(screenshotDir(), `chromium_action_form_${name}.png`) });
}

interface FormCase {
  name: string;
  pick: RegExp;
  search: string;
  /** Before the editor opens: connect a program, make records. */
  before?: () => Promise<void>;
  configure(p: Locator): Promise<void>;
  config: Config | (() => Promise<Config>);
  /** After the reload: the form shows what was stored. */
  found(p: Locator): Promise<void>;
  /** What "Test Action" ends with: the line it shows, or a check of its own. */
  tested: string | (() => Promise<void>);
}

const CASES: FormCase[] = [
  {
    name: 'keyboard shortcut',
    pick: /Keyboard Shortcut/,
    search: 'keyboard',
    configure: async (p) => {
      await p.getByRole('button', { name: 'Record' }).click();
      await page.keyboard.press('Control+Shift+K');
    },
    config: { keyCombo: 'Ctrl + Shift + K' },
    found: async (p) => expect(await p.getByRole('group', { name: 'Key combo' }).innerText()).toMatch(/Ctrl\s*\+\s*Shift\s*\+\s*K/),
    tested: SUCCESS,
  },
  {
    name: 'app launch',
    pick: /App Launch/,
    search: 'launch',
    configure: async (p) => {
      await p.getByLabel('Application Path').fill('/usr/bin/obs');
      await p.getByLabel('Arguments (optional)').fill('--startstreaming');
    },
    config: { path: '/usr/bin/obs', args: '--startstreaming' },
    found: async (p) => expect(await p.getByLabel('Application Path').inputValue()).toBe('/usr/bin/obs'),
    tested: SUCCESS,
  },
  {
    name: 'script',
    pick: /Script/,
    search: 'script',
    configure: async (p) => {
      await p.getByLabel('Shell').selectOption('bash');
      await p.getByLabel('Script').fill('echo live');
    },
    config: { script: 'echo live', shell: 'bash' },
    found: async (p) => {
      expect(await p.getByLabel('Script').inputValue()).toBe('echo live');
      await p.getByText('9/500').waitFor();
    },
    tested: SUCCESS,
  },
  {
    name: 'open URL',
    pick: /Open URL/,
    search: 'url',
    configure: (p) => p.getByLabel('URL').fill('https://example.com/live'),
    config: { url: 'https://example.com/live' },
    found: async (p) => expect(await p.getByLabel('URL').inputValue()).toBe('https://example.com/live'),
    tested: SUCCESS,
  },
  {
    name: 'open folder',
    pick: /Open Folder/,
    search: 'folder',
    configure: async (p) => {
      await p.getByLabel('Folder path').fill('/home/me/clips');
      // A plain browser has no means to open a local folder, so the form offers no "Test".
      await p.getByRole('button', { name: 'Browse for folder' }).waitFor();
      expect(await p.getByRole('button', { name: 'Test open folder' }).isVisible()).toBe(false);
    },
    config: { folderPath: '/home/me/clips' },
    found: async (p) => expect(await p.getByLabel('Folder path').inputValue()).toBe('/home/me/clips'),
    tested: SUCCESS,
  },
  {
    name: 'type text',
    pick: /Type Text/,
    search: 'type',
    configure: async (p) => {
      await p.getByLabel('Text to Inject').fill('GG everyone 👋');
      await slide(p.getByLabel(/^Per-character delay/), 25);
    },
    config: { text: 'GG everyone 👋', delayMs: 25 },
    found: (p) => p.getByText('Per-character delay 25 ms').waitFor(),
    tested: SUCCESS,
  },
  {
    name: 'webhook',
    pick: /Generic Webhook/,
    search: 'webhook',
    configure: async (p) => {
      await p.getByLabel(/^URL/).fill('https://example.com/hook');
      await p.getByLabel('Method').selectOption('PUT');
      await p.getByLabel('Headers (JSON)').fill('{"X-Key":"1"}');
      await p.getByLabel('Body').fill('{"live":true}');
    },
    config: { url: 'https://example.com/hook', method: 'PUT', headers: '{"X-Key":"1"}', body: '{"live":true}' },
    found: async (p) => expect(await p.getByLabel('Body').inputValue()).toBe('{"live":true}'),
    tested: SUCCESS,
  },
  {
    name: 'system monitor',
    pick: /System Monitor/,
    search: 'monitor',
    configure: async (p) => {
      await p.getByLabel('Metric').selectOption('memory');
    },
    config: { metric: 'memory' },
    found: (p) => p.getByText(/Displays live RAM usage percentage/).waitFor(),
    tested: SUCCESS,
  },
  {
    name: 'back to the previous profile',
    pick: /Back to Previous Profile/,
    search: 'back',
    configure: (p) => p.getByText('Navigates back to the previously active profile. No configuration needed.').waitFor(),
    config: {},
    found: (p) => p.getByText('Navigates back to the previously active profile. No configuration needed.').waitFor(),
    tested: SUCCESS,
  },
  {
    name: 'switch profile',
    pick: /Switch Profile/,
    search: 'switch profile',
    configure: async (p) => {
      await p.getByLabel('Select target profile').selectOption(otherProfileId);
      await expect.poll(() => p.getByLabel('Select target page').isDisabled(), SETTLED).toBe(false);
      await p.getByLabel('Select target page').selectOption(lobbyId);
    },
    config: async () => ({ profileId: otherProfileId, pageId: lobbyId }),
    found: async (p) => {
      await expect.poll(() => selected(p.getByLabel('Select target page')), SETTLED).toBe('Lobby');
      await p.getByText(/Will land on the selected page\./).waitFor();
    },
    tested: SUCCESS,
  },
  {
    name: 'window preset',
    pick: /Window Presets/,
    search: 'window',
    configure: async (p) => {
      await p.getByRole('button', { name: 'Create new window layout preset' }).click();
      await p.getByLabel('New preset name').fill('  Desk  ');
      await p.getByRole('button', { name: 'Save new preset' }).click();
      await expect.poll(() => selected(p.getByLabel('Select window layout preset')), SETTLED).toBe('Desk (empty — first press will capture)');
    },
    config: async () => {
      const presets = (await stack.request('window:list-presets', {})).presets!;
      expect(presets.map((p) => p.name)).toEqual(['Desk']);
      return { presetId: presets[0].id };
    },
    found: async (p) => expect(await selected(p.getByLabel('Select window layout preset'))).toBe('Desk (empty — first press will capture)'),
    tested: SUCCESS,
  },
  {
    name: 'navigate to page',
    pick: /Navigate to Page/,
    search: 'navigate',
    configure: async (p) => {
      await p.getByLabel('Target Page').selectOption({ label: 'Second' });
    },
    config: async () => ({ targetPageId: pageIds[1] }),
    found: async (p) => expect(await selected(p.getByLabel('Target Page'))).toBe('Second'),
    // The test's result moves the editor to that page.
    tested: () => expect.poll(() => page.url(), SETTLED).toBe(`${stack.uiUrl}/profiles/${profileId}/pages/${pageIds[1]}`),
  },
  {
    name: 'system audio',
    pick: /System Audio/,
    search: 'system audio',
    configure: async (p) => {
      await p.getByLabel('Audio Command').selectOption('media_next');
    },
    config: { audioCommand: 'media_next' },
    found: async (p) => expect(await selected(p.getByLabel('Audio Command'))).toBe('Next Track'),
    tested: SUCCESS,
  },
  {
    name: 'microphone',
    pick: /Mic Mute/,
    search: 'mic',
    configure: (p) => p.getByText('Toggles your default microphone mute on/off when pressed.').waitFor(),
    config: { micCommand: 'toggle' },
    found: (p) => p.getByText('Toggles your default microphone mute on/off when pressed.').waitFor(),
    tested: SUCCESS,
  },
  {
    name: 'audio level',
    pick: /Set Audio Level/,
    search: 'level',
    configure: async (p) => {
      await p.getByLabel('Audio target kind').selectOption('obs');
      await p.getByLabel('OBS input name').fill('Mic/Aux');
      await slide(p.getByLabel(/^Set audio level to/), 75);
    },
    config: { target: { kind: 'obs', ref: 'Mic/Aux' }, value: 0.75 },
    found: (p) => p.getByText('Value — 75%').waitFor(),
    // OBS is not connected: the backend says so.
    tested: 'OBS Studio is not connected',
  },
  {
    name: 'VoiceMeeter',
    pick: /^VoiceMeeter$/,
    search: 'voicemeeter',
    before: () => stack.connectService('voicemeeter', { type: 'voicemeeterPotato', stripCount: 8, busCount: 8 }),
    configure: async (p) => {
      await p.getByText('VoiceMeeter Connected').waitFor();
      await p.getByLabel('VoiceMeeter Action').selectOption('set_bus_gain');
      await expect.poll(() => p.getByLabel('Bus Index').locator('option').nth(5).innerText(), SETTLED).toBe('B1 (Bus 5)');
      await p.getByLabel('Bus Index').selectOption({ label: 'B1 (Bus 5)' });
      await slide(p.getByLabel(/^Gain: /), 3.5);
    },
    config: { vmCommand: 'set_bus_gain', type: 'strip', stripIndex: 0, busIndex: 5, gain: 3.5, target: { kind: 'voicemeeter_bus', ref: 5 } },
    found: async (p) => {
      await p.getByText('Gain: +3.5 dB').waitFor();
      await expect.poll(() => selected(p.getByLabel('Bus Index')), SETTLED).toBe('B1 (Bus 5)');
    },
    tested: SUCCESS,
  },
  {
    name: 'OBS Studio',
    pick: /OBS Studio/,
    search: 'obs',
    before: async () => {
      // The editor is open when OBS connects: it hears the status and asks for the lists.
      await openEditor();
      await stack.connectService('obs', { scenes: ['Intro', 'Live'], inputs: [{ inputName: 'Mic/Aux', inputKind: 'wasapi_input_capture' }], profiles: ['Main'], transitions: ['Fade'] });
    },
    configure: async (p) => {
      await p.getByText('2 scenes').waitFor();
      await p.getByLabel('Scene').selectOption('Live');
    },
    config: { obsCommand: 'switch_scene', sceneName: 'Live' },
    // After a reload the lists are gone until OBS reports again: the scene is free text.
    found: async (p) => expect(await p.getByLabel('Scene').inputValue()).toBe('Live'),
    tested: SUCCESS,
  },
  {
    name: 'Streamer.bot',
    pick: /Streamer\.bot/,
    search: 'streamer',
    before: async () => {
      await stack.connectService('streamerbot', {
        actions: [
          { id: 'raid-1', name: 'Raid', group: 'Alerts', enabled: true },
          { id: 'old-1', name: 'Old Alert', group: 'Alerts', enabled: false },
          { id: 'intro-1', name: 'Intro', enabled: true },
        ],
      });
      // The actions are learnt on connecting in the settings; the editor is reached without a reload.
      await page.goto(`${stack.uiUrl}/settings?integration=streamerbot`);
      const row = page.locator('[data-integration="streamerbot"]');
      // The UI's own reconnection may have reached it first (the row offers Disconnect): the
      // actions were learnt then, which the form's "3 actions" below shows.
      const connect = row.getByRole('button', { name: 'Connect to Streamer.bot' });
      const disconnect = row.getByRole('button', { name: 'Disconnect' });
      await connect.or(disconnect).first().waitFor({ timeout: SPLASH_AND_LOAD_MS });
      if (await connect.isVisible()) {
        await connect.click();
        await row.getByText('Connected to Streamer.bot (3 actions)').or(disconnect).first().waitFor(SETTLED);
      }
      await page.evaluate((to) => {
        history.pushState({}, '', to);
        dispatchEvent(new PopStateEvent('popstate'));
      }, `/profiles/${profileId}/pages/${pageIds[0]}`);
    },
    configure: async (p) => {
      await p.getByText('3 actions').waitFor();
      expect(await sbAction(p).locator('optgroup').evaluateAll((gs) => gs.map((g) => (g as HTMLOptGroupElement).label))).toEqual(['Alerts', 'Ungrouped']);
      await sbAction(p).selectOption('raid-1');
      await p.getByText('ID: raid-1').waitFor();
    },
    config: { sbCommand: 'run_action', actionId: 'raid-1', actionName: 'Raid' },
    found: async (p) => expect(await sbAction(p).inputValue()).toBe('Raid'),
    tested: SUCCESS,
  },
];

describe.skipIf(missingPart() !== null)('the action forms in the button editor, in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({ name: 'action-forms' });
    page = await stack.context.newPage();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    profileId = ((await stack.request('profile:create', { name: 'Actions' })).profile as { id: string }).id;
    for (const name of ['Main', 'Second']) pageIds.push(((await stack.request('page:create', { profileId, name })).page as { id: string }).id);
    otherProfileId = ((await stack.request('profile:create', { name: 'Other' })).profile as { id: string }).id;
    lobbyId = ((await stack.request('page:create', { profileId: otherProfileId, name: 'Lobby' })).page as { id: string }).id;
    const created = await stack.request('button:create', { profileId, name: 'Subject', displayName: true, color: '#3366CC', action: 'key_binding', actionConfig: { keyCombo: '' } });
    buttonId = (created.button as { id: string }).id;
    const placed = await stack.request('page:addButton', { pageId: pageIds[0], button: created.button as object, position: { x: 10, y: 10 }, size: { width: 15, height: 15 } });
    expect(placed.success, String(placed.error)).toBe(true);
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
  });

  it.each(CASES)('$name: configured, saved, found after a reload and tested', async (c) => {
    if (c.before) await c.before();
    if (!c.before || !page.url().includes(`/pages/${pageIds[0]}`)) await openEditor();
    else await openActionTab();
    await pickAction(c.pick, c.search);
    await c.configure(panel());
    const config = typeof c.config === 'function' ? await c.config() : c.config;
    await expect.poll(stored, SETTLED).toEqual({ placed: config, library: config });
    await shot(c.name.replace(/\W+/g, '_').toLowerCase());

    await page.reload();
    await openActionTab();
    await c.found(panel());
    await panel().getByRole('button', { name: 'Test State A action' }).click();
    if (typeof c.tested === 'string') await panel().getByText(c.tested).waitFor(SETTLED);
    else await c.tested();
    expect(buttonId).toBeTruthy();
  });

  it('fits each form into the panel of the smallest window', async () => {
    await page.setViewportSize({ width: 800, height: 600 });
    try {
      await openEditor();
      for (const c of CASES) {
        await pickAction(c.pick, c.search);
        const form = panel();
        await form.getByRole('button', { name: 'Action type' }).waitFor();
        const overflow = await form.evaluate((el) => [...el.querySelectorAll('*')].some((child) => child.scrollWidth > child.clientWidth + 1 && getComputedStyle(child).overflowX !== 'visible'));
        const wider = await form.evaluate((el) => {
          const right = el.getBoundingClientRect().right;
          return [...el.querySelectorAll('input, select, textarea, button')].filter((e) => e.getBoundingClientRect().right > right + 1).map((e) => e.outerHTML.slice(0, 80));
        });
        expect({ name: c.name, overflow, wider }).toEqual({ name: c.name, overflow: false, wider: [] });
      }
      await shot('form_800x600');
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 });
    }
  });

  it('met no page errors', () => {
    expect(problems).toEqual([]);
  });
});
