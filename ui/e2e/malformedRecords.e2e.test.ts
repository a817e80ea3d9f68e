// Records an old file or another backend could hold, written straight into the
// stand-in's records file before it starts (it stores nothing of this shape itself):
// every screen that shows them still draws, each bad record costing at most its own
// card, button or panel, and no colour of theirs reaches a style or loads anything.
import fs from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { missingPart, openUi, startStack, type Stack } from './harness';

const SPLASH_AND_LOAD_MS = 60000;
const SETTLED = { timeout: 15000 };

// Colours that are more than a colour, one per colour field; each names its own address.
const hostile = (what: string) => `red;background:url(https://x.example/${what})`;
const remote = (what: string) => `url(https://x.example/${what})`;

const GROUPS = [
  'x',
  null,
  5,
  { id: 'g-abc', name: 'Letters', color: '#5588ff', pageIds: 'abc' },
  { id: 'g-null', name: 'Nothing', color: '#5588ff', pageIds: null },
  { id: 'g-none', name: 'Missing', color: remote('group') },
  // Page ids of another kind, of another profile, unknown, and one page twice.
  { id: 'g-ok', name: 'Scenes', color: hostile('group2'), pageIds: ['pg-main', 7, 'pg-fine', 'no-such-page', 'pg-main'] },
];

const RECORDS = {
  profiles: [
    { id: 'p-broken', name: 'Broken', description: { en: 'About' }, pages: ['pg-main', 'pg-odd'], pageGroups: GROUPS, created_at: 5 },
    { id: 'p-fine', name: 'Fine', description: 'Still works', pages: ['pg-fine'], pageGroups: [] },
    { id: 'p-odd', name: 'Odd', pages: 'abc', pageGroups: 'x', pinnedButtons: 7 },
  ],
  pages: [
    {
      id: 'pg-main',
      profileId: 'p-broken',
      name: 'Main',
      layout: { rows: 4, columns: 6 },
      gridColor: hostile('grid'),
      color: remote('page'),
      background: { type: 'color', value: remote('background') },
      buttons: [
        {
          id: 'pl-template',
          position: { x: 5, y: 5 },
          size: { width: 20, height: 20 },
          button: {
            id: 'b-template',
            name: 'Template',
            labelTemplate: 5,
            label: { text: 'x' },
            color: hostile('button'),
            borderColor: remote('border'),
            textColor: remote('text'),
            action: 'no_such_action',
            actionConfig: 'abc',
          },
        },
        { id: 'pl-nowhere', button: { id: 'b-nowhere', name: 'Nowhere', label: 'Nowhere' } },
        {
          id: 'pl-good',
          position: { x: 50, y: 5 },
          size: { width: 20, height: 20 },
          button: { id: 'b-good', name: 'Good', label: 'Good', color: '#3366CC', toggleMode: true, toggleButtonB: { color: remote('stateb'), borderColor: hostile('stateb2') } },
        },
        {
          id: 'pl-image',
          position: { x: 5, y: 50 },
          size: { width: 20, height: 20 },
          button: { id: 'b-image', name: 'Image', label: 'Image', background: { type: 'color', value: hostile('buttonbg') } },
        },
      ],
    },
    { id: 'pg-odd', profileId: 'p-broken', name: { en: 'Odd' }, layout: { rows: {}, columns: [] }, tags: ['live', 3], buttons: 'none' },
    { id: 'pg-fine', profileId: 'p-fine', name: 'Fine page', buttons: [] },
  ],
  buttons: [{ id: 'b-lib', profileId: 'p-broken', name: { x: 1 }, label: { text: 'x' }, labelTemplate: 7, color: remote('library') }],
  repos: [
    { id: 'r-odd', label: { x: 1 }, path: 5 },
    { id: 'r-game', label: 'Game', path: '/home/ann/game' },
  ],
  activeRepoId: 'r-game',
  devices: [
    { id: 'd-odd', name: { x: 1 }, status: 5, lastConnected: { at: 1 } },
    { id: 'd-phone', name: 'Phone', type: 'ios', status: 'connected' },
  ],
  windowPresets: [
    { id: 'wp-odd', name: 'Odd preset', snapshot: 'abc' },
    { id: 'wp-worse', name: 'Worse preset', snapshot: [null, 5, { processName: { x: 1 }, x: 'left', chromeData: { tabs: 'abc' } }] },
    { id: 'wp-desk', name: 'Desk', snapshot: [{ processName: 'code.exe', title: 'Editor', x: 0, y: 0, w: 800, h: 600 }] },
  ],
};

let stack: Stack;
let page: Page;
const problems: string[] = [];
const fetched: string[] = [];

// Each note's text, its lines joined by a space.
const alerts = async () => (await page.getByRole('alert').allInnerTexts()).map((n) => n.replace(/\s+/g, ' '));

// The frame of a screen is there and the root's failure is not.
async function screenDraws(): Promise<void> {
  await page.locator('nav[data-tour="sidebar"]').waitFor({ timeout: SPLASH_AND_LOAD_MS });
  expect(await page.getByText('Something went wrong').count()).toBe(0);
}

// Nothing of a hostile colour is in any style of the page.
async function stylesClean(): Promise<void> {
  const styled = await page.evaluate(() => [...document.querySelectorAll('[style]')].map((e) => e.getAttribute('style') ?? '').filter((s) => s.includes('x.example')));
  expect(styled).toEqual([]);
}

describe.skipIf(missingPart() !== null)('malformed records in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({
      name: 'malformed',
      prepare: (dataDir) => fs.writeFileSync(path.join(dataDir, 'vantel-records.json'), JSON.stringify(RECORDS, null, 2)),
    });
    page = await stack.context.newPage();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    page.on('request', (req) => {
      if (req.url().includes('x.example')) fetched.push(req.url());
    });
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
  });

  it('draws the dashboard and the profiles, a profile whose fields are of another kind among them', async () => {
    await openUi(page, '/');
    await screenDraws();
    await page.getByText('Number of devices paired with your computer').waitFor();

    await openUi(page, '/profiles');
    await screenDraws();
    for (const name of ['Broken', 'Fine', 'Odd']) await page.getByRole('link', { name: `Open profile ${name}` }).waitFor(SETTLED);
    await stack.shot('malformed_profiles', page);
  });

  it('draws a profile\'s pages and groups, names each group it could not read, and keeps a group to its own pages, each once', async () => {
    await openUi(page, '/profiles/p-broken');
    await screenDraws();
    const scenes = page.getByRole('region', { name: 'Group Scenes' });
    await scenes.waitFor(SETTLED);
    expect(await scenes.getByRole('link').evaluateAll((links) => links.map((l) => l.getAttribute('aria-label')))).toEqual(['Open page Main']);
    for (const name of ['Letters', 'Nothing', 'Missing']) await page.getByRole('region', { name: `Group ${name}` }).getByText('Drop pages here').waitFor();
    const left = 'A page group could not be shown.';
    const drawn = (name: string) => `The page group “${name}” is shown as far as it could be read.`;
    expect(await alerts()).toEqual([
      `${left} pageGroups[0] must be a page group {id, name, color, pageIds}`,
      `${left} pageGroups[1] must be a page group {id, name, color, pageIds}`,
      `${left} pageGroups[2] must be a page group {id, name, color, pageIds}`,
      `${drawn('Letters')} pageGroups[3].pageIds must be a list`,
      `${drawn('Nothing')} pageGroups[4].pageIds must be a list`,
      `${drawn('Missing')} pageGroups[5].color must be a colour`,
      `${drawn('Scenes')} pageGroups[6].color must be a colour`,
    ]);
    // The page whose name, layout and tags are of another kind draws as one without them.
    const odd = page.getByRole('region', { name: 'Ungrouped pages' }).getByRole('link', { name: 'Open page', exact: true });
    await odd.getByText('10 x 10').waitFor();
    await odd.getByText('live').waitFor();
    await stylesClean();
    await stack.shot('malformed_profile_pages', page);

    // A change to the groups saves them mended, which the backend takes.
    await page.getByRole('region', { name: 'Group Nothing' }).getByRole('button', { name: 'Delete group (pages move to Ungrouped)' }).click();
    const stored = async () => ((await stack.request('profile:list', {})).profiles as { id: string; pageGroups: unknown }[]).find((p) => p.id === 'p-broken')?.pageGroups;
    await expect.poll(stored, SETTLED).toEqual([
      { id: 'g-abc', name: 'Letters', color: '#5588ff', pageIds: [] },
      { id: 'g-none', name: 'Missing', color: '#5588ff', pageIds: [] },
      { id: 'g-ok', name: 'Scenes', color: '#5588ff', pageIds: ['pg-main'] },
    ]);
    expect(await alerts()).toEqual([]);

    // A profile whose page list and groups are of another kind draws as one without pages.
    await openUi(page, '/profiles/p-odd');
    await screenDraws();
    await page.getByRole('heading', { name: 'Odd', exact: true }).first().waitFor(SETTLED);
    expect(await alerts()).toEqual(['A page group could not be shown. pageGroups must be a list']);
  });

  it('draws the page editor with every button, one without a place among them, and the button editor for each', async () => {
    await openUi(page, '/profiles/p-broken/pages/pg-main');
    await screenDraws();
    const canvas = page.getByRole('listbox', { name: 'Page canvas' });
    await canvas.waitFor(SETTLED);
    const good = page.locator('[data-placement-id="pl-good"]');
    await good.waitFor();
    await page.locator('[data-placement-id="pl-image"]').waitFor();
    // A label and template of another kind read as absent and an unknown action leaves the button as it is;
    // a placement without a place is drawn where it can be selected and mended.
    const template = page.locator('[data-placement-id="pl-template"]');
    await template.waitFor();
    await page.locator('[data-placement-id="pl-nowhere"]').waitFor();
    expect(await page.locator('[data-failed-placement-id]').count()).toBe(0);
    await stylesClean();
    await stack.shot('malformed_editor', page);

    const panel = page.getByRole('region', { name: 'Button Editor' });
    await good.click();
    await expect.poll(() => good.getAttribute('aria-selected'), SETTLED).toBe('true');
    await panel.getByRole('tab', { name: /Look/ }).click();
    await panel.getByText('Button B — When Toggled').waitFor(SETTLED);
    await panel.getByText('State B', { exact: true }).waitFor();
    await stylesClean();
    await stack.shot('malformed_editor_good', page);

    await template.click();
    await expect.poll(() => template.getAttribute('aria-selected'), SETTLED).toBe('true');
    await panel.getByRole('tab', { name: 'Action' }).click();
    await stylesClean();
    await stack.shot('malformed_editor_template_action', page);
    await panel.getByRole('tab', { name: /Look/ }).click();
    await panel.getByText('Text Parameters').waitFor();
    await stylesClean();
    await stack.shot('malformed_editor_template', page);

    // The page settings panel and the rest of the editor are still there.
    await canvas.waitFor();
    expect(await page.getByText('Something went wrong').count()).toBe(0);

    await openUi(page, '/profiles/p-broken/pages/pg-odd');
    await screenDraws();
    await stack.shot('malformed_editor_odd', page);
  });

  it('draws the devices, repositories and window presets next to ones whose fields are of another kind', async () => {
    await openUi(page, '/devices');
    await screenDraws();
    await page.getByText('Phone', { exact: true }).waitFor(SETTLED);
    await page.getByText('Mobile Device · D-ODD').waitFor();
    await stack.shot('malformed_devices', page);

    await openUi(page, '/settings?integration=git');
    await screenDraws();
    await page.getByText('/home/ann/game').waitFor(SETTLED);
    expect(await alerts()).toContain(
      'This repository could not be shown. A field of its record holds a value of another kind (an object or a list where text belongs).',
    );
    await stack.shot('malformed_repositories', page);

    await openUi(page, '/window-presets');
    await screenDraws();
    for (const name of ['Odd preset', 'Worse preset', 'Desk']) await page.getByText(name, { exact: true }).first().waitFor(SETTLED);
    await stack.shot('malformed_presets', page);
  });

  it('loaded nothing from a colour and threw nothing past a boundary', () => {
    expect(fetched).toEqual([]);
    expect(problems).toEqual([]);
  });
});
