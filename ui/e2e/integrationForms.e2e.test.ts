// The live-platform, media, social, smart-home, game and developer-tool action
// forms in the real button editor, in Chromium against the stand-in backend:
// each form is configured as a user would, its configuration lands on the
// page and in the library, and after a reload the form shows it again.
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { IntegrationKey } from '../../protocol';
import { missingPart, startStack, type Stack } from './harness';

const SPLASH_AND_LOAD_MS = 60000;
const SETTLED = { timeout: 15000 };

interface Stored {
  id: string;
  name: string;
  action?: string;
  actionConfig?: Record<string, unknown>;
}

let stack: Stack;
let page: Page;
let profileId: string;
let pageId: string;
const placementIds = new Map<string, string>();
const problems: string[] = [];

async function placed(name: string): Promise<Stored> {
  const ack = await stack.request('page:get', { pageId });
  const placement = (ack.page as { buttons: { id: string; button: Stored }[] }).buttons.find((p) => p.id === placementIds.get(name))!;
  return placement.button;
}

async function inLibrary(id: string): Promise<Stored> {
  const ack = await stack.request('button:list', { profileId });
  return (ack.buttons as Stored[]).find((b) => b.id === id)!;
}

/** The configuration as the page and the library both hold it, once they agree with `expected`. */
async function expectStored(name: string, expected: Record<string, unknown>, action?: string): Promise<void> {
  await expect.poll(async () => (await placed(name)).actionConfig, SETTLED).toMatchObject(expected);
  const button = await placed(name);
  if (action) expect(button.action).toBe(action);
  await expect.poll(async () => (await inLibrary(button.id)).actionConfig, SETTLED).toEqual(button.actionConfig);
}

let column = 0;
async function place(name: string, action = 'key_binding', actionConfig: Record<string, unknown> = { keyCombo: '' }): Promise<void> {
  const created = await stack.request('button:create', { profileId, name, displayName: true, color: '#3366CC', action, actionConfig });
  const x = 2 + (column % 6) * 16;
  const y = 2 + Math.floor(column / 6) * 20;
  column += 1;
  const ack = await stack.request('page:addButton', { pageId, button: created.button as object, position: { x, y }, size: { width: 14, height: 14 } });
  expect(ack.success, String(ack.error)).toBe(true);
  const placements = (ack.page as { buttons: { id: string; button: { name: string } }[] }).buttons;
  placementIds.set(name, placements.find((p) => p.button.name === name)!.id);
}

const panel = () => page.getByRole('region', { name: 'Button Editor' });

async function openEditor(): Promise<void> {
  await page.goto(`${stack.uiUrl}/profiles/${profileId}/pages/${pageId}`);
  await page.getByRole('listbox', { name: 'Page canvas' }).waitFor({ timeout: SPLASH_AND_LOAD_MS });
}

/** Selects the button on the canvas and opens its Action tab. */
async function actionTab(name: string): Promise<Locator> {
  const onCanvas = page.locator(`[data-placement-id="${placementIds.get(name)}"]`);
  await onCanvas.click();
  await expect.poll(() => onCanvas.getAttribute('aria-selected'), SETTLED).toBe('true');
  await panel().getByRole('tab', { name: 'Action' }).click();
  return panel();
}

async function pickAction(label: RegExp, search: string): Promise<void> {
  await panel().getByRole('button', { name: 'Action type' }).click();
  await page.getByPlaceholder('Search actions...').fill(search);
  await page.getByRole('listbox', { name: 'Action types' }).getByRole('option', { name: label }).click();
}

/** After a reload, the form of the button as a new visit shows it. */
async function reopen(name: string): Promise<Locator> {
  await openEditor();
  return actionTab(name);
}

async function setState(key: IntegrationKey, state: 'connected' | 'disconnected'): Promise<void> {
  const label = key.charAt(0).toUpperCase() + key.slice(1);
  await stack.push('integration:status', { key, label, state });
}

async function form800Shot(): Promise<void> {
  const form = await actionTab('GitHub');
  await pickAction(/^GitHub$/, 'github');
  await form.getByLabel('GitHub action to perform').selectOption('create_pr');
  // The form draws its fields again once the action is stored: scroll to the settled one.
  const base = form.getByLabel('Base Branch');
  await base.waitFor();
  await expect.poll(() => base.scrollIntoViewIfNeeded({ timeout: 5000 }).then(() => true, () => false), { timeout: 30000 }).toBe(true);
  await stack.shot('form_github_800x600', page);
}

const selected = (select: Locator) => select.evaluate((s: HTMLSelectElement) => s.selectedOptions[0]?.textContent ?? null);

describe.skipIf(missingPart() !== null)('the integration action forms in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({ name: 'integration-forms' });
    page = await stack.context.newPage();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    profileId = ((await stack.request('profile:create', { name: 'Integrations' })).profile as { id: string }).id;
    pageId = ((await stack.request('page:create', { profileId, name: 'Main' })).page as { id: string }).id;
    for (const name of ['Twitch', 'Kick', 'Trovo', 'Spotify', 'Discord', 'Govee', 'EVE', 'Git', 'Lore', 'GitHub', 'JetBrains', 'VS Code']) await place(name);
    // The types the picker no longer offers keep their forms on buttons that have them.
    await place('YouTube', 'youtube_action', { youtubeCommand: 'send_live_chat', message: '' });
    await place('Bluesky', 'bluesky_action', { blueskyCommand: 'post', text: '' });
    await place('Reddit', 'reddit_action', { redditCommand: 'submit_post', subreddit: '', title: '', text: '' });
    await place('Hue', 'hue_action', { hueCommand: 'turn_on', groupId: '' });
  }, 120000);
  beforeEach(async () => {
    await openEditor();
  });
  afterAll(async () => {
    await stack?.stop();
    expect(problems).toEqual([]);
  });

  it('Twitch: a poll with its title, choices and duration', async () => {
    const form = await actionTab('Twitch');
    await pickAction(/^Twitch$/, 'twitch');
    await form.getByLabel('Twitch Action').selectOption('create_poll');
    await form.getByLabel('Poll Title').fill('Next game?');
    await form.getByLabel(/^Choices/).fill('Elden Ring, Minecraft');
    await form.getByLabel('Duration (seconds)').fill('90');
    await expectStored('Twitch', { twitchCommand: 'create_poll', title: 'Next game?', choices: 'Elden Ring, Minecraft', durationSeconds: 90 }, 'twitch_action');
    await stack.shot('form_twitch', page);

    const again = await reopen('Twitch');
    expect(await selected(again.getByLabel('Twitch Action'))).toBe('Create Poll');
    expect(await again.getByLabel('Poll Title').inputValue()).toBe('Next game?');
    expect(await again.getByLabel('Duration (seconds)').inputValue()).toBe('90');
    expect(await again.getByText('Twitch Not Connected').isVisible()).toBe(true);
  });

  it('Kick: a category found by the live search of the connected platform', async () => {
    await setState('kick', 'connected');
    const form = await actionTab('Kick');
    await pickAction(/^Kick$/, 'kick');
    await form.getByLabel('Kick Action').selectOption('update_category');
    const search = form.getByRole('combobox', { name: 'Search Kick categories' });
    await search.click();
    // The platform's usual categories come first, then the ones typed for.
    const results = form.getByRole('listbox', { name: 'Kick categories' });
    await results.getByRole('option', { name: /Just Chatting/ }).waitFor(SETTLED);
    await search.fill('elden');
    await expect.poll(() => results.getByRole('option').allTextContents(), SETTLED).toEqual(['Elden Ring3']);
    await stack.shot('form_kick_search', page);
    await results.getByRole('option', { name: /Elden Ring/ }).click();
    await expectStored('Kick', { kickCommand: 'update_category', categoryId: '3', categoryName: 'Elden Ring' });

    const again = await reopen('Kick');
    await again.getByText('Selected: Elden Ring').waitFor(SETTLED);
    await again.getByRole('button', { name: 'Clear selected category' }).click();
    await expectStored('Kick', { categoryId: '', categoryName: '' });
    await setState('kick', 'disconnected');
  });

  it('Twitch and Kick: a cleared duration is stored as 0, shown once the field is left and after a reload', async () => {
    const twitch = await actionTab('Twitch');
    const seconds = twitch.getByLabel('Duration (seconds)');
    expect(await seconds.inputValue()).toBe('90');
    await seconds.fill('');
    await expectStored('Twitch', { twitchCommand: 'create_poll', durationSeconds: 0 });
    await seconds.press('Tab');
    await expect.poll(() => seconds.inputValue(), SETTLED).toBe('0');
    expect(await (await reopen('Twitch')).getByLabel('Duration (seconds)').inputValue()).toBe('0');

    const kick = await actionTab('Kick');
    await kick.getByLabel('Kick Action').selectOption('timeout_user');
    await expectStored('Kick', { kickCommand: 'timeout_user', durationMinutes: 10 });
    await kick.getByLabel('Duration (minutes)').fill('');
    await expectStored('Kick', { kickCommand: 'timeout_user', durationMinutes: 0 });
    expect(await (await reopen('Kick')).getByLabel('Duration (minutes)').inputValue()).toBe('0');
  });

  it('Trovo: a moderation command filled from a preset', async () => {
    const form = await actionTab('Trovo');
    await pickAction(/^Trovo$/, 'trovo');
    await form.getByLabel('Trovo Action').selectOption('chat_command');
    await form.getByRole('button', { name: 'Preset: Timeout' }).click();
    await expectStored('Trovo', { trovoCommand: 'chat_command', command: 'timeout username 600' });
    const again = await reopen('Trovo');
    expect(await again.getByLabel('Trovo chat command').inputValue()).toBe('timeout username 600');
    expect(await again.getByText('Destructive Action').isVisible()).toBe(true);
  });

  it('YouTube: a category from the list the connected channel fetches, on a button made before the type was withdrawn', async () => {
    await setState('youtube', 'connected');
    const form = await actionTab('YouTube');
    expect(await form.getByRole('button', { name: 'Action type' }).textContent()).toContain('YouTube (Pending)');
    await form.getByLabel('YouTube Action').selectOption('update_category');
    await form.getByLabel('Category').selectOption('20');
    await expectStored('YouTube', { youtubeCommand: 'update_category', categoryId: '20', categoryName: 'Gaming' });
    const again = await reopen('YouTube');
    await expect.poll(() => again.getByLabel('Category').count(), SETTLED).toBe(1);
    expect(await selected(again.getByLabel('Category'))).toBe('Gaming');
    await setState('youtube', 'disconnected');
    await again.getByText('Connect YouTube in Settings to load categories').waitFor(SETTLED);
  });

  it('Spotify: the volume to set', async () => {
    const form = await actionTab('Spotify');
    await pickAction(/^Spotify$/, 'spotify');
    await form.getByLabel('Spotify Action').selectOption('set_volume');
    await form.getByRole('slider').fill('70');
    await expectStored('Spotify', { spotifyCommand: 'set_volume', volumePct: 70 });
    const again = await reopen('Spotify');
    await again.getByText('Volume — 70%').waitFor(SETTLED);
  });

  it('Discord: a voice state, with the hint of the voice connection it needs', async () => {
    const form = await actionTab('Discord');
    await pickAction(/^Discord$/, 'discord');
    await form.getByLabel('Discord Action').selectOption('set_mute');
    await form.getByRole('button', { name: 'Open Settings to connect Discord Voice' }).waitFor();
    expect(await form.getByRole('button', { name: 'Open Settings to configure Discord webhook' }).count()).toBe(0);
    await form.getByRole('button', { name: 'Off' }).click();
    await expectStored('Discord', { discordCommand: 'set_mute', on: false });
    const again = await reopen('Discord');
    expect(await again.getByRole('button', { name: 'Off' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('Bluesky: a post with a link', async () => {
    const form = await actionTab('Bluesky');
    await form.getByLabel('Bluesky Action').selectOption('post_with_link');
    await form.getByLabel('Text').fill('Live now!');
    await form.getByLabel('URL').fill('https://example.com/live');
    await expectStored('Bluesky', { blueskyCommand: 'post_with_link', text: 'Live now!', url: 'https://example.com/live' });
    const again = await reopen('Bluesky');
    await again.getByText('9/300').waitFor(SETTLED);
    expect(await again.getByLabel('URL').inputValue()).toBe('https://example.com/live');
  });

  it('Reddit: a text post whose subreddit is kept without white space', async () => {
    const form = await actionTab('Reddit');
    await form.getByLabel('Subreddit').pressSequentially('r gaming');
    await form.getByLabel('Post Title').fill('Check out my stream!');
    await expectStored('Reddit', { redditCommand: 'submit_post', subreddit: 'rgaming', title: 'Check out my stream!' });
    const again = await reopen('Reddit');
    expect(await again.getByLabel('Subreddit').inputValue()).toBe('rgaming');
  });

  it('Govee: a device of the connected account, kept across a change of command', async () => {
    await stack.push('govee:status', { connected: true, devices: [{ deviceId: 'AA:01', model: 'H6008', deviceName: 'Desk lamp' }] });
    await setState('govee', 'connected');
    // The account's devices reach the UI with the status queries of the settings screen.
    await page.goto(`${stack.uiUrl}/settings?integration=govee`);
    await page.getByText('Govee Connected').first().waitFor({ timeout: SPLASH_AND_LOAD_MS });
    await page.evaluate((to) => {
      window.history.pushState({}, '', to);
      window.dispatchEvent(new PopStateEvent('popstate'));
    }, `/profiles/${profileId}/pages/${pageId}`);
    await page.getByRole('listbox', { name: 'Page canvas' }).waitFor(SETTLED);
    const form = await actionTab('Govee');
    await pickAction(/^Govee$/, 'govee');
    await form.getByText('Connected (1 device)').waitFor(SETTLED);
    await form.getByLabel('Device').selectOption('AA:01');
    await form.getByLabel('Govee Action').selectOption('set_brightness');
    await form.getByRole('slider').fill('40');
    await expectStored('Govee', { goveeCommand: 'set_brightness', deviceId: 'AA:01', model: 'H6008', brightness: 40 });
    await stack.shot('form_govee', page);

    const again = await reopen('Govee');
    expect(await selected(again.getByLabel('Govee Action'))).toBe('Set Brightness');
    await again.getByText('Brightness: 40%').waitFor(SETTLED);
    await setState('govee', 'disconnected');
  });

  it('Philips Hue: a colour for one group', async () => {
    const form = await actionTab('Hue');
    await form.getByLabel('Hue Action').selectOption('set_color');
    await form.getByLabel(/^Group ID/).fill('2');
    await form.getByLabel('Color', { exact: true }).fill('#336699');
    await expectStored('Hue', { hueCommand: 'set_color', groupId: '2', hexColor: '#336699' });
    const again = await reopen('Hue');
    expect(await again.getByLabel('Color picker').inputValue()).toBe('#336699');
    expect(await again.getByLabel(/^Group ID/).inputValue()).toBe('2');
  });

  it('EVE Online: a market window by item type', async () => {
    const form = await actionTab('EVE');
    await pickAction(/^EVE Online$/, 'eve');
    await form.getByLabel('EVE Online action type').selectOption('open_market');
    await form.getByLabel('Item type ID').fill('34');
    await expectStored('EVE', { eveCommand: 'open_market', typeId: '34' });
    const again = await reopen('EVE');
    expect(await again.getByLabel('Item type ID').inputValue()).toBe('34');
  });

  it('Git: a commit in a repository chosen for the button; its test needs that repository', async () => {
    await stack.request('repos:add', { label: 'Game client', path: '/src/game-client' });
    const tools = ((await stack.request('repos:add', { label: 'Tools', path: '/src/tools', githubSlug: 'owner/tools' })).repo as { id: string }).id;
    await openEditor();
    const form = await actionTab('Git');
    await pickAction(/^Git$/, 'git');
    await form.getByLabel('Git action').selectOption('commit');
    await form.getByLabel('Commit Message').fill('feat: new level');
    await form.getByRole('radio', { name: 'Specific repo' }).click();
    await form.getByLabel('Select target repository').selectOption(tools);
    await expectStored('Git', { gitCommand: 'commit', message: 'feat: new level', repoMode: 'specific', repoId: tools });
    await form.getByRole('button', { name: 'Test State A action' }).click();
    await form.getByText('This backend does not run git commands').waitFor(SETTLED);
    await stack.shot('form_git', page);

    const again = await reopen('Git');
    expect(await selected(again.getByLabel('Select target repository'))).toBe('Tools (owner/tools)');
    await again.getByRole('radio', { name: 'Global active' }).click();
    await expect.poll(async () => 'repoId' in ((await placed('Git')).actionConfig ?? {}), SETTLED).toBe(false);
    await again.getByText('Game client').waitFor();
  });

  it('Lore: a repository removed after it was chosen shows as missing, and the test says so', async () => {
    await stack.request('repos:add', { label: 'Keep', path: '/src/keep' });
    const scratch = ((await stack.request('repos:add', { label: 'Scratch', path: '/src/scratch' })).repo as { id: string }).id;
    await openEditor();
    const form = await actionTab('Lore');
    await pickAction(/^Lore$/, 'lore');
    await form.getByLabel('Lore command').selectOption('lock_acquire');
    await form.getByLabel('File path to lock').fill('Content/Textures/HeroSkin.png');
    await form.getByRole('radio', { name: 'Specific repo' }).click();
    await form.getByLabel('Select target repository').selectOption(scratch);
    await expectStored('Lore', { loreCommand: 'lock_acquire', path: 'Content/Textures/HeroSkin.png', repoMode: 'specific', repoId: scratch });

    await stack.request('repos:remove', { id: scratch });
    const again = await reopen('Lore');
    expect(await selected(again.getByLabel('Select target repository'))).toBe('Missing repository');
    await again.getByText(/no longer registered\. Choose another/).waitFor();
    await again.getByRole('button', { name: 'Test State A action' }).click();
    await again.getByText('The repository chosen for this button is no longer registered', { exact: true }).waitFor(SETTLED);
    await stack.shot('form_lore_missing', page);
  });

  it('GitHub: an issue to close by its number', async () => {
    const form = await actionTab('GitHub');
    await pickAction(/^GitHub$/, 'github');
    await form.getByLabel('GitHub action to perform').selectOption('close_issue');
    await form.getByLabel('Issue Number').fill('42');
    await expectStored('GitHub', { githubCommand: 'close_issue', issueNumber: 42, repoMode: 'global' });
    const again = await reopen('GitHub');
    expect(await again.getByLabel('Issue Number').inputValue()).toBe('42');
    await again.getByLabel('Issue Number').fill('');
    await expectStored('GitHub', { issueNumber: '' });
  });

  it('JetBrains IDE: a custom action pinned to one port, unpinned again by clearing it', async () => {
    const form = await actionTab('JetBrains');
    await pickAction(/^JetBrains IDE$/, 'jetbrains');
    await form.getByLabel('JetBrains IDE action').selectOption('custom');
    await form.getByLabel('Action ID').fill('ReformatCode');
    await form.getByLabel(/IDE Port/).fill('63342');
    await expectStored('JetBrains', { jetbrainsCommand: 'run_action', actionId: 'ReformatCode', port: 63342 });
    const again = await reopen('JetBrains');
    expect(await selected(again.getByLabel('JetBrains IDE action'))).toBe('Custom Action ID…');
    expect(await again.getByLabel(/IDE Port/).inputValue()).toBe('63342');
    await again.getByLabel(/IDE Port/).fill('');
    await expect.poll(async () => 'port' in ((await placed('JetBrains')).actionConfig ?? {}), SETTLED).toBe(false);
  });

  it('VS Code: a command typed into the terminal', async () => {
    const form = await actionTab('VS Code');
    await pickAction(/^VS Code$/, 'vs code');
    expect(await selected(form.getByLabel('VS Code action'))).toBe('Start Debugging');
    await form.getByLabel('VS Code action').selectOption('terminal');
    await form.getByLabel('Terminal Command').fill('npm test');
    await expectStored('VS Code', { vscodeCommand: 'execute_terminal', text: 'npm test', commandId: 'workbench.action.debug.start' });
    const again = await reopen('VS Code');
    expect(await again.getByLabel('Terminal Command').inputValue()).toBe('npm test');
    await stack.shot('form_vscode', page);
  });

  it('fits each form into the panel of the smallest window', async () => {
    await page.setViewportSize({ width: 800, height: 600 });
    try {
      await openEditor();
      for (const name of ['Twitch', 'Kick', 'YouTube', 'Reddit', 'Hue', 'Git', 'Lore', 'GitHub', 'JetBrains', 'VS Code']) {
        const form = await actionTab(name);
        await form.getByRole('button', { name: 'Action type' }).waitFor();
        const overflow = await form.evaluate((el) => [...el.querySelectorAll('*')].some((child) => child.scrollWidth > child.clientWidth + 1 && getComputedStyle(child).overflowX !== 'visible'));
        const wider = await form.evaluate((el) => {
          const right = el.getBoundingClientRect().right;
          return [...el.querySelectorAll('input, select, textarea, button')].filter((c) => c.getBoundingClientRect().right > right + 1).map((c) => c.outerHTML.slice(0, 80));
        });
        expect({ name, overflow, wider }).toEqual({ name, overflow: false, wider: [] });
      }
      await form800Shot();
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 });
    }
  });
});
