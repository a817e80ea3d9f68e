// A new user's first session in Chromium against the real backend: profiles made and
// put in order by dragging, pages made and sorted into a group, everything still there
// after a reload; a device paired by its QR code; the dashboard counting devices.
import path from 'node:path';
import jsQR from 'jsqr';
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { animationsDone, framesPassed, missingPart, screenshotDir, startStack, type Stack } from './harness';

const SPLASH_AND_LOAD_MS = 60000;

let stack: Stack;
let page: Page;
const problems: string[] = [];

async function shot(name: string): Promise<void> {
  // After the screen has faded in.
  await page.waitForFunction(() => getComputedStyle(document.querySelector('[data-route-fade]') ?? document.body).opacity === '1');
  await page.screenshot({ path: path.join(screenshotDir(), `chromium_decks_${name}.png`) });
}

// Opens the UI at `address` and waits out the splash.
async function open(address: string, ready: Locator): Promise<void> {
  await page.goto(stack.uiUrl + address);
  await ready.waitFor({ timeout: SPLASH_AND_LOAD_MS });
}

async function profileOrder(): Promise<string[]> {
  const ack = await stack.request('profile:list', {});
  return (ack.profiles as { name: string }[]).map((p) => p.name);
}

// Drags with the pointer the way a hand does: press, move in steps, release.
async function pointerDrag(from: Locator, to: Locator): Promise<void> {
  const a = (await from.boundingBox())!;
  const b = (await to.boundingBox())!;
  await page.mouse.move(a.x + a.width / 2, a.y + a.height - 12);
  await page.mouse.down();
  await page.mouse.move(a.x + a.width / 2 + 12, a.y + a.height - 12, { steps: 4 });
  await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2, { steps: 20 });
  // Dropped once the last move is handled and the cards have made room.
  await framesPassed(page);
  await animationsDone(page);
  await page.mouse.up();
}

async function createPage(name: string): Promise<void> {
  await page.getByRole('button', { name: /Create Page/ }).first().click();
  const dialog = page.getByRole('dialog', { name: 'Create Page' });
  await dialog.getByPlaceholder('Page 1').fill(name);
  await dialog.getByRole('button', { name: 'Create' }).click();
  await dialog.waitFor({ state: 'detached' });
}

describe.skipIf(missingPart() !== null)('a new user in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack();
    page = await stack.context.newPage();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
  });
  afterAll(async () => {
    await stack?.stop();
  });

  it('makes two profiles and puts them in order by dragging, which a reload keeps', async () => {
    await open('/profiles', page.getByText('No profiles yet.'));
    for (const name of ['Streaming', 'Gaming']) {
      await page.getByRole('button', { name: /Create Profile/ }).click();
      const dialog = page.getByRole('dialog', { name: 'Create Profile' });
      await dialog.getByPlaceholder('My Profile').fill(name);
      await dialog.getByRole('button', { name: 'Create' }).click();
      await dialog.waitFor({ state: 'detached' });
    }
    const cards = page.locator('[data-profile-id]');
    await expect.poll(() => cards.allInnerTexts()).toEqual([expect.stringContaining('Streaming'), expect.stringContaining('Gaming')]);
    await shot('profiles');

    await pointerDrag(page.getByRole('link', { name: 'Open profile Streaming' }), page.getByRole('link', { name: 'Open profile Gaming' }));
    await expect.poll(profileOrder).toEqual(['Gaming', 'Streaming']);
    await expect.poll(() => cards.first().innerText()).toContain('Gaming');
    await page.reload();
    await page.locator('[data-profile-id]').first().waitFor({ timeout: SPLASH_AND_LOAD_MS });
    expect(await page.locator('[data-profile-id] h3').allInnerTexts()).toEqual(['Gaming', 'Streaming']);
  });

  it('adds pages, groups them, drags a page into the group, and finds all of it after a reload', async () => {
    // A click without moving opens a profile rather than dragging it.
    await page.getByRole('link', { name: 'Open profile Streaming' }).click();
    await page.getByText('Manage pages in this profile').waitFor();
    await createPage('Main');
    await createPage('Scenes');
    const offer = page.getByRole('dialog', { name: 'Add navigation buttons' });
    await offer.waitFor();
    await offer.getByRole('button', { name: 'Yes, add them' }).click();
    await offer.waitFor({ state: 'detached' });
    await createPage('Alerts');
    await expect.poll(() => page.locator('[data-page-id] h3').allInnerTexts()).toEqual(['Main', 'Scenes', 'Alerts']);

    await page.getByRole('button', { name: 'New Group' }).click();
    await page.getByPlaceholder('Group name…').fill('Stream Deck');
    await page.getByRole('button', { name: 'Create', exact: true }).click();
    const group = page.getByRole('region', { name: 'Group Stream Deck' });
    await group.getByText('Drop pages here').waitFor();
    await shot('pages-grouped');

    await page.locator('[data-page-id]', { hasText: 'Scenes' }).dragTo(group.getByText('Drop pages here'));
    await expect.poll(() => group.locator('[data-page-id] h3').allInnerTexts()).toEqual(['Scenes']);
    const ungrouped = page.getByRole('region', { name: 'Ungrouped pages' });
    // Alerts onto the left half of Main: it lands first.
    const main = ungrouped.locator('[data-page-id]', { hasText: 'Main' });
    const box = (await main.boundingBox())!;
    await ungrouped.locator('[data-page-id]', { hasText: 'Alerts' }).dragTo(main, { targetPosition: { x: 10, y: box.height / 2 } });
    await expect.poll(() => ungrouped.locator('[data-page-id] h3').allInnerTexts()).toEqual(['Alerts', 'Main']);
    await shot('pages-moved');

    await page.reload();
    await page.getByRole('region', { name: 'Group Stream Deck' }).waitFor({ timeout: SPLASH_AND_LOAD_MS });
    expect(await page.getByRole('region', { name: 'Ungrouped pages' }).locator('[data-page-id] h3').allInnerTexts()).toEqual(['Alerts', 'Main']);
    expect(await page.getByRole('region', { name: 'Group Stream Deck' }).locator('[data-page-id] h3').allInnerTexts()).toEqual(['Scenes']);
    // The navigation buttons went onto the first two pages.
    expect(await page.locator('[data-page-id]', { hasText: 'Main' }).innerText()).toContain('Buttons: 1');
    expect(await page.locator('[data-page-id]', { hasText: 'Scenes' }).innerText()).toContain('Buttons: 1');
    const profile = ((await stack.request('profile:list', {})).profiles as { name: string; pages: string[]; pageGroups: { pageIds: string[] }[] }[]).find(
      (p) => p.name === 'Streaming',
    )!;
    expect(profile.pageGroups).toHaveLength(1);
    expect(profile.pages.slice(-1)).toEqual(profile.pageGroups[0].pageIds);
  });

  it('shows a QR code that decodes to the pairing payload', async () => {
    await page.getByRole('link', { name: 'Devices' }).click();
    await page.getByRole('button', { name: /Pair New Device/ }).click();
    const dialog = page.getByRole('dialog', { name: 'Pair New Device' });
    await dialog.getByText('Scan this QR code with your mobile device').waitFor();
    await shot('pairing');
    const code = await dialog.getByTestId('pairing-code').innerText();
    const serverIp = await dialog.getByLabel('Select server IP address').inputValue();
    const computerName = await dialog.getByLabel('Computer name shown to mobile device').inputValue();

    const png = await dialog.getByTestId('pairing-qr').screenshot({ animations: 'disabled' });
    // Chromium turns the screenshot back into pixels for the decoder.
    const pixels = await page.evaluate(async (base64) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d')!;
      context.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: Array.from(context.getImageData(0, 0, bitmap.width, bitmap.height).data) };
    }, png.toString('base64'));
    const decoded = jsQR(Uint8ClampedArray.from(pixels.data), pixels.width, pixels.height);
    expect(decoded, 'the QR code reads').not.toBeNull();
    const payload = JSON.parse(decoded!.data);
    expect(Object.keys(payload)).toEqual(['code', 'serverIp', 'port', 'computerName', 'certFingerprint', 'protocol', 'timestamp']);
    expect(payload).toMatchObject({ code, serverIp, port: stack.backendPort, computerName, certFingerprint: null, protocol: 'ws' });
    expect(typeof payload.timestamp).toBe('number');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
  });

  it('counts on the dashboard the devices that pair', async () => {
    await stack.control('add-device', { device: { id: 'phone-a1b2c3', name: 'Vantel Mobile', status: 'connected', lastConnected: Date.now() } });
    await page.getByRole('link', { name: 'Dashboard' }).click();
    const count = page.locator('[data-tour="dashboard-paired-devices"] p.text-3xl');
    await expect.poll(() => count.innerText()).toBe('1');
    // With a device known the store polls, so one paired while the dashboard is open shows up.
    await stack.control('add-device', { device: { id: 'tablet-9', name: 'Living Room Tablet', status: 'disconnected' } });
    await expect.poll(() => count.innerText(), { timeout: 15000 }).toBe('2');
    await shot('dashboard');
    await page.getByRole('link', { name: 'Manage Devices' }).click();
    await page.getByText('Vantel Mobile · A1B2C3').waitFor();
    await page.getByText('Living Room Tablet').waitFor();
    await shot('devices');
    expect(problems).toEqual([]);
  });
});
