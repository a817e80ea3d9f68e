// The Icons, Backgrounds and Screensaver pages in Chromium against the real backend,
// as a new user meets them: files picked in the browser's chooser become packs that are
// listed, applied (an icon to a button, a background to a page, a screensaver with an
// idle time), deleted and found gone where they were used; a malformed pack record
// costs only its card; everything is still there after a reload; icons uploaded twice
// are named where they already are. A pack and a profile
// are published to the stand-in of the maker's marketplace (reached at its built-in
// HTTPS address, tunnelled to loopback); the stand-in backend reaches no outside
// service, so its answer to the upload is scripted and what the page sent it is read
// off the page's socket.
import type { Page, WebSocket } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { ContentItem, ContentType, RequestPayload } from '../../protocol';
import { MARKETPLACE_SERVICE_URL } from '../core/buildSettings';
import { CONTENT_BASE_URL } from '../core/services/ContentClient';
import { startMakerServices, type MakerServices } from '../test/makerServices';
import { fakeShellBridge, missingPart, openFrame, openUi, startStack, type Stack } from './harness';

// Room well beyond the poll's 1 s default for requests and redraws on a busy machine.
const SETTLED = { timeout: 15000 };
const SPLASH_AND_LOAD_MS = 60000;

// 1 x 1 PNGs of different colours, so no two files are the same.
const PNGS = [
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGMQVDIGAACuAGcVHqFfAAAAAElFTkSuQmCC',
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGOYqWQMAAJGAO+j+L/5AAAAAElFTkSuQmCC',
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNgaGAAAAGEAIGHzF3bAAAAAElFTkSuQmCC',
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNg+M8AAAICAQCWb4rSAAAAAElFTkSuQmCC',
];
const png = (name: string, which: number) => ({ name, mimeType: 'image/png', buffer: Buffer.from(PNGS[which], 'base64') });

let stack: Stack;
let services: MakerServices;
let accountJwt: string;
let page: Page;
let profileId: string;
let mainPageId: string;
let mutePlacementId: string;
const problems: string[] = [];

async function packs(type: ContentType): Promise<ContentItem[]> {
  const ack = await stack.request('content:list', { type });
  if (!ack.success) throw new Error(ack.error);
  return (ack.data as Record<string, ContentItem[]>)[type] ?? [];
}
async function storedPage(pageId = mainPageId): Promise<{ background?: unknown; buttons: { id: string; button: Record<string, unknown> }[] }> {
  const ack = await stack.request('page:get', { pageId });
  if (!ack.success) throw new Error(ack.error);
  return ack.page as never;
}
async function screensaverConfig() {
  const ack = await stack.request('screensaver:config:get', {});
  if (!ack.success) throw new Error(ack.error);
  return ack.config;
}
/** Whether the page can still show a file of a pack, as its cards and buttons would, past the browser's cache. */
function shows(assetPath: string): Promise<boolean> {
  return page.evaluate(
    (src) =>
      new Promise<boolean>((resolve) => {
        const img = new Image();
        img.onload = () => resolve(true);
        img.onerror = () => resolve(false);
        img.src = `${src}?at=${Date.now()}`;
      }),
    CONTENT_BASE_URL + assetPath,
  );
}

/** Picks files in the browser's chooser that the button opens. */
async function pick(button: ReturnType<Page['getByRole']>, files: ReturnType<typeof png>[]): Promise<void> {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), button.click()]);
  await chooser.setFiles(files);
}

type UploadPayload = RequestPayload<'marketplace:upload-to-listing'>;

/** What a page sends the backend as "marketplace:upload-to-listing", read off its socket as it goes. */
function watchUploads(of: Page): UploadPayload[] {
  const sent: UploadPayload[] = [];
  of.on('websocket', (ws: WebSocket) =>
    ws.on('framesent', ({ payload }) => {
      const packet = /^42\d*(\[.*)$/s.exec(typeof payload === 'string' ? payload : payload.toString('utf8'));
      if (!packet) return;
      const [event, body] = JSON.parse(packet[1]) as [string, UploadPayload];
      if (event === 'marketplace:upload-to-listing') sent.push(body);
    }),
  );
  return sent;
}

/** The marketplace token the last listing was created with. */
function listingToken(): string {
  const at = services.requests.lastIndexOf('POST /api/listings');
  expect(at).toBeGreaterThanOrEqual(0);
  return services.authorizations[at].replace(/^Bearer /, '');
}

async function fillDetails(name: string | null, tags: string): Promise<void> {
  const form = page.getByRole('group', { name: 'Upload details form' });
  await form.waitFor();
  if (name !== null) await form.getByLabel('Name').fill(name);
  const confirm = form.getByRole('button', { name: 'Confirm Upload' });
  // No upload without a tag.
  expect(await confirm.isDisabled()).toBe(true);
  await form.getByLabel(/Tags/).fill(tags);
  await confirm.click();
}

describe.skipIf(missingPart() !== null)('the content pages in Chromium', () => {
  beforeAll(async () => {
    services = await startMakerServices({ secureMarketplace: true });
    stack = await startStack({ name: 'content', chromiumArgs: [`--ignore-certificate-errors-spki-list=${services.spkiHash}`] });
    const marketplace = new URL(MARKETPLACE_SERVICE_URL);
    stack.tunnel(`${marketplace.hostname}:${marketplace.port || 443}`, Number(new URL(services.secureMarketplaceUrl!).port));
    accountJwt = services.issueToken({ sub: 'creator', name: 'Ada' });
    page = stack.page;
    await page.setViewportSize({ width: 1280, height: 800 });
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    page.on('console', (msg) => {
      // A removed file that a page or button still names answers 404; the picture fades instead.
      if (msg.type() === 'error' && !/favicon\.ico|404/.test(msg.text())) problems.push(`console: ${msg.text()}`);
    });
    const made = await stack.request('profile:create', { name: 'Streaming' });
    if (!made.success) throw new Error(made.error);
    profileId = made.profile.id;
    for (const name of ['Main', 'Chat']) {
      const created = await stack.request('page:create', { profileId, name });
      if (!created.success) throw new Error(created.error);
      mainPageId ??= created.page.id;
    }
    const button = await stack.request('button:create', { profileId, name: 'Mute', color: '#3366CC', action: 'key_binding', actionConfig: { keyCombo: '' } });
    if (!button.success) throw new Error(button.error);
    await stack.request('page:addButton', { pageId: mainPageId, button: button.button, position: { x: 0, y: 0 }, size: { width: 20, height: 20 } });
    mutePlacementId = (await storedPage()).buttons[0].id;
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
    await services?.close();
  });

  it('makes an icon pack, adds and deletes icons, applies one to a button and deletes the pack', async () => {
    await openUi(page, '/icons');
    await page.getByText('No icon packs installed').waitFor({ timeout: SPLASH_AND_LOAD_MS });

    await pick(page.getByRole('button', { name: 'Upload your own icon pack' }), [png('mic.png', 0), png('cam.png', 1)]);
    await fillDetails(null, 'gaming, , obs');
    await page.getByText('"My Icon Pack" installed successfully.').waitFor(SETTLED);
    const card = page.getByRole('button', { name: 'Open My Icon Pack' });
    await card.getByText('2 icons').waitFor();
    const [pack] = await packs('iconpacks');
    expect(pack).toMatchObject({ name: 'My Icon Pack', source: 'local-upload', tags: ['gaming', 'obs'] });

    await card.click();
    await page.getByRole('heading', { name: 'My Icon Pack' }).waitFor();
    // Every progress line is drawn, in its turn.
    await page.evaluate(() => {
      const shown: string[] = [];
      (window as unknown as { __progress: string[] }).__progress = shown;
      new MutationObserver(() => {
        const text = document.querySelector('[role="status"]')?.textContent ?? null;
        if (text !== null && shown.at(-1) !== text) shown.push(text);
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    await pick(page.getByRole('button', { name: 'Upload your own icon pack' }).filter({ hasText: 'Add Icons' }), [png('chat.png', 2)]);
    await page.getByText('"My Icon Pack" updated successfully.').waitFor(SETTLED);
    expect(await page.evaluate(() => (window as unknown as { __progress: string[] }).__progress)).toEqual([
      'Reading file 1 of 1...',
      'Encoding 1 file (0.0 MB)...',
      'Installing 1 file...',
    ]);
    await page.getByText('3 icons').waitFor();
    await stack.shot('content_icon_pack');

    await page.getByRole('button', { name: 'Apply icon cam.png to a button' }).click();
    const dialog = page.getByRole('dialog', { name: 'Apply icon to button' });
    await dialog.getByRole('button', { name: 'Streaming' }).click();
    await dialog.getByRole('button', { name: 'Main' }).click();
    await dialog.getByRole('button', { name: 'Mute' }).click();
    await expect.poll(async () => (await storedPage()).buttons.find((b) => b.id === mutePlacementId)?.button, SETTLED).toMatchObject({
      name: 'Mute',
      color: '#3366CC',
      background: { type: 'image', value: `${CONTENT_BASE_URL}iconpacks/${pack.id}/cam.png` },
    });
    expect(await shows(`iconpacks/${pack.id}/cam.png`)).toBe(true);
    await dialog.getByRole('button', { name: 'Done' }).click();
    await dialog.waitFor({ state: 'detached' });

    // The icon's trash mark sits on the tile and shows on hover.
    await page.getByRole('button', { name: 'Apply icon mic.png to a button' }).hover();
    await page.getByRole('button', { name: 'Delete icon mic.png' }).click();
    await page.getByRole('button', { name: 'Confirm delete icon mic.png' }).click();
    await page.getByText('2 icons').waitFor(SETTLED);
    expect((await packs('iconpacks'))[0].assetPaths?.map((p) => p.split('/').pop())).toEqual(expect.arrayContaining(['cam.png', 'chat.png']));
    expect(await shows(`iconpacks/${pack.id}/mic.png`)).toBe(false);

    await page.getByRole('button', { name: 'Back to icon packs' }).click();
    await card.getByText('2 icons').waitFor();
    // The trash mark asks first and never opens the card.
    await card.getByRole('button', { name: 'Delete My Icon Pack' }).click();
    expect(await page.getByRole('button', { name: 'Back to icon packs' }).count()).toBe(0);
    await page.getByRole('group', { name: 'Confirm delete My Icon Pack' }).getByRole('button', { name: 'Confirm delete' }).click();
    await page.getByText('No icon packs installed').waitFor(SETTLED);
    expect(await packs('iconpacks')).toEqual([]);
    expect(await shows(`iconpacks/${pack.id}/cam.png`)).toBe(false);

    await page.reload();
    await page.getByText('No icon packs installed').waitFor({ timeout: SPLASH_AND_LOAD_MS });
    expect(problems).toEqual([]);
  });

  it('says where icons already are, as a notice that goes, when the same icons are uploaded twice', async () => {
    await openUi(page, '/icons');
    await page.getByText('No icon packs installed').waitFor({ timeout: SPLASH_AND_LOAD_MS });
    const upload = page.getByRole('button', { name: 'Upload your own icon pack' });
    const twins = [png('left.png', 0), png('right.png', 1)];
    await pick(upload, twins);
    await fillDetails('Twin A', 'twins');
    await page.getByText('"Twin A" installed successfully.').waitFor(SETTLED);
    await page.getByText('"Twin A" installed successfully.').waitFor({ state: 'detached', ...SETTLED });

    await pick(upload, twins);
    await fillDetails('Twin B', 'twins');
    const notice = page.getByText('Already installed as "Twin A"');
    await notice.waitFor(SETTLED);
    // A notice beside a Dismiss link, not an error.
    expect(await page.getByRole('alert').count()).toBe(0);
    await page.getByRole('button', { name: 'Dismiss success message' }).waitFor();
    await notice.waitFor({ state: 'detached', ...SETTLED });
    expect((await packs('iconpacks')).map((p) => p.name)).toEqual(['Twin A']);

    const [pack] = await packs('iconpacks');
    await stack.request('content:delete', { type: 'iconpacks', id: pack.id });
    expect(problems).toEqual([]);
  });

  it('uploads a background, applies it to a page, counts its pages and deletes it', async () => {
    await openUi(page, '/backgrounds');
    await page.getByText('No backgrounds installed').waitFor({ timeout: SPLASH_AND_LOAD_MS });
    await pick(page.getByRole('button', { name: 'Upload your own background' }), [png('sunset.final.png', 3)]);
    const form = page.getByRole('group', { name: 'Upload details form' });
    await form.waitFor();
    expect(await form.getByLabel('Name').inputValue()).toBe('sunset.final');
    await fillDetails('Sunset', 'calm');
    await page.getByText('"Sunset" installed successfully.').waitFor(SETTLED);
    const card = page.getByRole('button', { name: 'Apply Sunset' });
    // Not counted yet: uploaded after the last load.
    await card.getByText('—').waitFor();
    const [pack] = await packs('backgrounds');

    await card.click();
    const dialog = page.getByRole('dialog', { name: 'Apply background to page' });
    await dialog.getByRole('button', { name: 'Streaming' }).click();
    await dialog.getByRole('button', { name: 'Main' }).click();
    await expect.poll(async () => (await storedPage()).background, SETTLED).toEqual({ type: 'url', value: `backgrounds/${pack.id}/sunset.final.png` });
    await dialog.getByRole('button', { name: 'Main' }).getByText('Main').waitFor();
    expect(await shows(`backgrounds/${pack.id}/sunset.final.png`)).toBe(true);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });

    await page.reload();
    await card.getByText('1 pg').waitFor({ timeout: SPLASH_AND_LOAD_MS });
    await stack.shot('content_backgrounds');
    await card.getByRole('button', { name: 'Delete Sunset' }).click();
    const question = page.getByRole('group', { name: 'Confirm delete Sunset' });
    await question.getByText('Used on 1 page').waitFor();
    await question.getByRole('button', { name: 'Confirm delete' }).click();
    await page.getByText('No backgrounds installed').waitFor(SETTLED);
    expect(await packs('backgrounds')).toEqual([]);
    expect(await shows(`backgrounds/${pack.id}/sunset.final.png`)).toBe(false);
    expect(problems).toEqual([]);
  });

  it('keeps the idle time and the chosen screensaver, and forgets a deleted one', async () => {
    await openUi(page, '/screensaver');
    const idle = page.getByRole('radiogroup', { name: 'Idle timeout' });
    await page.getByText('No screensavers installed').waitFor({ timeout: SPLASH_AND_LOAD_MS });
    await pick(page.getByRole('button', { name: 'Upload your own screensaver' }), [png('stars.png', 1)]);
    await fillDetails(null, 'night');
    await page.getByText('"stars" installed successfully.').waitFor(SETTLED);
    const card = page.getByRole('button', { name: 'Use stars' });
    await card.getByText('Image').waitFor();
    const [pack] = await packs('screensavers');

    await idle.getByRole('radio', { name: '5 min' }).click();
    await expect.poll(screensaverConfig, SETTLED).toEqual({ idleTimeoutMinutes: 5, screensaverAssetId: null });
    await card.click();
    await card.getByText('Active').waitFor();
    await expect.poll(screensaverConfig, SETTLED).toEqual({ idleTimeoutMinutes: 5, screensaverAssetId: pack.id });

    await page.reload();
    await card.getByText('Active').waitFor({ timeout: SPLASH_AND_LOAD_MS });
    expect(await idle.getByRole('radio', { name: '5 min' }).getAttribute('aria-checked')).toBe('true');
    await stack.shot('content_screensaver');

    // Off keeps the chosen screensaver.
    await idle.getByRole('radio', { name: 'Off' }).click();
    await expect.poll(screensaverConfig, SETTLED).toEqual({ idleTimeoutMinutes: null, screensaverAssetId: pack.id });
    await card.getByRole('button', { name: 'Delete stars' }).click();
    await page.getByRole('group', { name: 'Confirm delete stars' }).getByRole('button', { name: 'Confirm delete' }).click();
    await page.getByText('No screensavers installed').waitFor(SETTLED);
    await expect.poll(screensaverConfig, SETTLED).toEqual({ idleTimeoutMinutes: null, screensaverAssetId: null });
    await page.reload();
    await page.getByText('No screensavers installed').waitFor({ timeout: SPLASH_AND_LOAD_MS });
    expect(await idle.getByRole('radio', { name: 'Off' }).getAttribute('aria-checked')).toBe('true');
    expect(problems).toEqual([]);
  });

  it('publishes an uploaded icon pack and a profile to the marketplace, and both stay as they were', async () => {
    const installed = await stack.request('content:install-local', {
      type: 'iconpacks',
      files: [
        { filename: 'neon.png', fileBase64: PNGS[0] },
        { filename: 'glow.png', fileBase64: PNGS[1] },
      ],
      displayName: 'Neon Icons',
      tags: ['neon', 'dark'],
    });
    if (!installed.success) throw new Error(installed.error);
    const pack = installed.item;
    const storedProfile = async () => {
      const ack = await stack.request('profile:list', {});
      if (!ack.success) throw new Error(ack.error);
      return ack.profiles.find((p) => p.id === profileId);
    };
    const profileBefore = await storedProfile();
    const signedIn = await stack.context.newPage();
    const seen: string[] = [];
    signedIn.on('pageerror', (err) => seen.push(`page error: ${err.message}`));
    signedIn.on('console', (msg) => {
      if (msg.type() === 'error' && !/favicon\.ico|404/.test(msg.text())) seen.push(`console: ${msg.text()}`);
    });
    await signedIn.addInitScript(
      fakeShellBridge(
        { 'plugin:app|version': '2.8.3', 'plugin:deep-link|get_current': null, 'plugin:credentials|set': null, 'plugin:credentials|delete': null },
        { 'plugin:credentials|get': { accountJwt } },
      ),
    );
    const uploads = watchUploads(signedIn);
    const choose = async (target: ReturnType<Page['getByRole']>, files: ReturnType<typeof png>[]) => {
      const [chooser] = await Promise.all([signedIn.waitForEvent('filechooser'), target.click()]);
      await chooser.setFiles(files);
    };
    await signedIn.setViewportSize({ width: 800, height: 600 });
    await openFrame(signedIn, '/icons');

    // The pack.
    await signedIn.getByRole('button', { name: 'Open Neon Icons' }).getByRole('button', { name: 'Publish Neon Icons' }).click({ timeout: SPLASH_AND_LOAD_MS });
    let dialog = signedIn.getByRole('dialog', { name: 'Publish Icon Pack to Marketplace' });
    await dialog.getByText('Icon Pack: Neon Icons (2 files)').waitFor();
    expect(await dialog.getByLabel('Tags').inputValue()).toBe('neon, dark');
    await dialog.getByLabel('Description').fill('Glowing marks for a night stream');
    await dialog.getByRole('button', { name: 'Paid' }).click();
    await dialog.getByLabel('Price in dollars').fill('2.50');
    await dialog.getByRole('button', { name: 'Gaming' }).click();
    await dialog.getByRole('button', { name: 'Streaming' }).click();
    await dialog.getByLabel('Tags').fill('neon, dark, glow');
    await choose(dialog.getByRole('button', { name: /Click to select thumbnail/ }), [png('cover.png', 2)]);
    await dialog.getByRole('img', { name: 'Thumbnail' }).waitFor();
    await choose(dialog.getByRole('button', { name: 'Add preview images' }), [png('one.png', 3), png('two.png', 1)]);
    await dialog.getByText('Preview Images (2/5)').waitFor();
    await stack.shot('content_publish_pack_800x600', signedIn);
    await stack.script('marketplace:upload-to-listing', { success: true, result: { bundle_size_bytes: 3000 } }, true);
    await dialog.getByRole('button', { name: 'Publish' }).click();
    await dialog.getByText('Published Successfully!').waitFor(SETTLED);
    await dialog.getByText(/Your icon pack has been submitted for review\./).waitFor();
    await dialog.getByText('Bundle size: 2.9 KB').waitFor();
    await stack.shot('content_published_pack_800x600', signedIn);

    expect(uploads).toHaveLength(1);
    const [packUpload] = uploads;
    expect(services.listing(packUpload.listingId)).toMatchObject({
      name: 'Neon Icons',
      description: 'Glowing marks for a night stream',
      price_cents: 250,
      type: 'iconpack',
      categories: ['Gaming', 'Streaming'],
      tags: ['neon', 'dark', 'glow'],
      age_restricted: false,
      status: 'draft',
    });
    const packBundle = await stack.request('marketplace:export-content', { contentType: 'iconpacks', contentId: pack.id });
    if (!packBundle.success) throw new Error(packBundle.error);
    expect(packUpload).toEqual({
      listingId: packUpload.listingId,
      bundleBase64: packBundle.bundleBase64,
      filename: packBundle.filename,
      thumbnailBase64: PNGS[2],
      thumbnailFilename: 'cover.png',
      previewsBase64: [
        { base64: PNGS[3], filename: 'one.png' },
        { base64: PNGS[1], filename: 'two.png' },
      ],
      token: listingToken(),
    });
    await dialog.getByRole('button', { name: 'Done' }).click();
    await dialog.waitFor({ state: 'detached' });

    // The profile, from its card on the profile list.
    await signedIn.getByRole('link', { name: 'Profiles' }).click();
    await signedIn.getByRole('link', { name: 'Open profile Streaming' }).getByRole('button', { name: 'Publish to Marketplace' }).click({ timeout: SPLASH_AND_LOAD_MS });
    dialog = signedIn.getByRole('dialog', { name: 'Publish to Marketplace' });
    await dialog.getByText(/^Profile size: /).waitFor(SETTLED);
    expect(await dialog.getByLabel('Listing Name').inputValue()).toBe('Streaming');
    await dialog.getByLabel('Tags').fill('obs, live');
    await choose(dialog.getByRole('button', { name: /Click to select thumbnail/ }), [png('deck.png', 0)]);
    await dialog.getByRole('img', { name: 'Thumbnail' }).waitFor();
    await stack.script('marketplace:upload-to-listing', { success: true, result: {} }, true);
    await dialog.getByRole('button', { name: 'Publish' }).click();
    await dialog.getByText(/Your profile has been submitted for review\./).waitFor(SETTLED);
    await stack.shot('content_published_profile_800x600', signedIn);

    expect(uploads).toHaveLength(2);
    const profileUpload = uploads[1];
    expect(profileUpload.listingId).not.toBe(packUpload.listingId);
    expect(services.listing(profileUpload.listingId)).toMatchObject({
      name: 'Streaming',
      description: '',
      price_cents: 0,
      type: 'profile',
      categories: [],
      tags: ['obs', 'live'],
      age_restricted: false,
      status: 'draft',
    });
    const profileBundle = await stack.request('marketplace:export', { profileId });
    if (!profileBundle.success) throw new Error(profileBundle.error);
    expect(profileUpload).toEqual({
      listingId: profileUpload.listingId,
      bundleBase64: profileBundle.bundle,
      filename: profileBundle.filename,
      thumbnailBase64: PNGS[0],
      thumbnailFilename: 'deck.png',
      previewsBase64: [],
      token: listingToken(),
    });
    await dialog.getByRole('button', { name: 'Done' }).click();
    await dialog.waitFor({ state: 'detached' });

    // Publishing changed neither the pack nor the profile.
    await signedIn.reload();
    await signedIn.getByRole('link', { name: 'Open profile Streaming' }).waitFor({ timeout: SPLASH_AND_LOAD_MS });
    await openFrame(signedIn, '/icons');
    await signedIn.getByRole('button', { name: 'Open Neon Icons' }).getByText('2 icons').waitFor({ timeout: SPLASH_AND_LOAD_MS });
    expect((await packs('iconpacks')).find((p) => p.id === pack.id)).toEqual(pack);
    expect(await storedProfile()).toEqual(profileBefore);
    await signedIn.close();
    expect(seen).toEqual([]);
  });

  it.each([
    ['/icons', 'iconpacks', 'Open Good', 'This icon pack'],
    ['/backgrounds', 'backgrounds', 'Apply Good', 'This background'],
    ['/screensaver', 'screensavers', 'Use Good', 'This screensaver'],
  ] as const)('on %s a malformed pack record costs only its card, which says why', async (at, type, goodCard, what) => {
    const good = { id: 'good', name: 'Good', type, source: 'local-upload', assetPaths: [`${type}/good/a.png`] };
    // No id, and a name that is no text.
    const bad = { name: { text: 'Broken' }, type, assetPaths: [`${type}/bad/b.png`] };
    await stack.script('content:list', { success: true, data: { [type]: [bad, good] } } as never, true);
    await page.setViewportSize({ width: 800, height: 600 });
    await openUi(page, at);
    await page.getByRole('button', { name: goodCard }).waitFor({ timeout: SPLASH_AND_LOAD_MS });
    const failed = page.getByRole('alert').filter({ hasText: `${what} could not be shown.` });
    await failed.getByText('This pack record has no id').waitFor();
    expect(await page.getByRole('button', { name: `Upload your own` }).first().isEnabled()).toBe(true);
    await stack.shot(`content_malformed_${type}_800x600`);
    await page.setViewportSize({ width: 1280, height: 800 });
  });
});
