// Installing shared profiles from "vantel://install" links, in Chromium as a new user
// meets it: the shell (a fake bridge in the page) hands the link over with its
// deep-link event, the UI reaches the stand-in of the maker's marketplace at its
// built-in HTTPS address (tunnelled to loopback, its certificate trusted by this
// browser only), and the stand-in backend downloads the bundle over HTTPS.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { MARKETPLACE_SERVICE_URL } from '../core/buildSettings';
import { startMakerServices, type MakerServices } from '../test/makerServices';
import { animationsDone, emitShellEvent, fakeShellBridge, framesPassed, missingPart, openFrame, startStack, type Stack } from './harness';

const missing = missingPart();

describe.skipIf(missing !== null)('installing from the marketplace in Chromium', () => {
  let services: MakerServices;
  let stack: Stack;
  let accountJwt: string;

  beforeAll(async () => {
    services = await startMakerServices({ secureMarketplace: true });
    stack = await startStack({
      name: 'market',
      backendEnv: { NODE_EXTRA_CA_CERTS: services.caFile },
      chromiumArgs: [`--ignore-certificate-errors-spki-list=${services.spkiHash}`],
    });
    const marketplace = new URL(MARKETPLACE_SERVICE_URL);
    stack.tunnel(`${marketplace.hostname}:${marketplace.port || 443}`, Number(new URL(services.secureMarketplaceUrl!).port));
    accountJwt = services.issueToken({ sub: 'u1', name: 'Ada' });
  });

  afterAll(async () => {
    await stack?.stop();
    await services?.close();
  });

  // A profile made here, exported into its bundle and listed on the marketplace.
  async function publishProfile(name: string, scriptButton?: { name: string; script: string }, keep = false): Promise<string> {
    const made = await stack.request('profile:create', { name, description: 'Shared deck' });
    if (!made.success) throw new Error(made.error);
    const page = await stack.request('page:create', { profileId: made.profile.id, name: 'Main' });
    if (!page.success) throw new Error(page.error);
    if (scriptButton) {
      const button = await stack.request('button:create', {
        profileId: made.profile.id,
        name: scriptButton.name,
        action: 'script',
        actionConfig: { script: scriptButton.script, shell: 'bash' },
      });
      if (!button.success) throw new Error(button.error);
      await stack.request('page:addButton', { pageId: page.page.id, button: button.button });
    }
    const bundle = await stack.request('marketplace:export', { profileId: made.profile.id });
    if (!bundle.success) throw new Error(bundle.error);
    if (!keep) await stack.request('profile:delete', { profileId: made.profile.id });
    return services.publishListing({ name, bundle: Buffer.from(bundle.bundle, 'base64') }).id;
  }

  async function openSignedIn(): Promise<Page> {
    const page = await stack.context.newPage();
    await page.addInitScript(
      fakeShellBridge(
        {
          'plugin:app|version': '2.8.3',
          'plugin:deep-link|get_current': null,
          'plugin:credentials|set': null,
          'plugin:credentials|delete': null,
        },
        { 'plugin:credentials|get': { accountJwt } },
      ),
    );
    await openFrame(page);
    return page;
  }

  it('opens the dialog for a linked listing, asks consent for its script and lists the installed profile', async () => {
    const listingId = await publishProfile('Stream Kit', { name: 'Mute everything', script: 'obs-cli --mute all' });
    const page = await openSignedIn();
    await emitShellEvent(page, 'deep-link://new-url', [`vantel://install?bundle=${listingId}`]);

    const dialog = page.getByRole('dialog', { name: 'Install from Marketplace?' });
    await dialog.waitFor({ timeout: 5000 });
    expect(await dialog.textContent()).toContain(listingId);
    await animationsDone(page);
    await stack.shot('marketplace_install_dialog', page);
    await dialog.getByRole('button', { name: 'Install' }).click();

    const consent = page.getByRole('dialog', { name: 'This profile contains scripts' });
    await consent.waitFor({ timeout: 20000 });
    expect(await consent.textContent()).toContain('Mute everything');
    expect(await consent.textContent()).toContain('obs-cli --mute all');
    await page.setViewportSize({ width: 800, height: 600 });
    await framesPassed(page);
    await animationsDone(page);
    await stack.shot('marketplace_script_consent_800x600', page);
    await consent.getByRole('button', { name: 'Install anyway' }).click();

    await page.getByText('Installed: Stream Kit').waitFor({ timeout: 20000 });
    await stack.shot('marketplace_installed', page);
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.getByRole('link', { name: 'Profiles' }).click();
    await page.getByRole('heading', { name: 'Profiles', level: 1 }).waitFor();
    await page.getByText('Stream Kit', { exact: true }).first().waitFor({ timeout: 10000 });
    await stack.shot('marketplace_profile_listed', page);
    // The marketplace was reached at its own address, over HTTPS.
    expect(services.requests).toContain(`POST /api/listings/${listingId}/install`);
    expect(services.downloads.length).toBeGreaterThan(0);
    await page.close();
  });

  it('installs an exported profile again as a new profile beside the first', async () => {
    const listingId = await publishProfile('Racing Sim', undefined, true);
    const page = await openSignedIn();
    await page.getByRole('link', { name: 'Profiles' }).click();
    await page.getByText('Racing Sim', { exact: true }).first().waitFor({ timeout: 10000 });
    expect(await page.getByText('Racing Sim', { exact: true }).count()).toBe(1);

    await emitShellEvent(page, 'deep-link://new-url', [`vantel://install?bundle=${listingId}`]);
    const dialog = page.getByRole('dialog', { name: 'Install from Marketplace?' });
    await dialog.waitFor({ timeout: 5000 });
    await dialog.getByRole('button', { name: 'Install' }).click();
    await page.getByText('Installed: Racing Sim').waitFor({ timeout: 20000 });
    expect(await page.getByRole('dialog', { name: 'This profile contains scripts' }).count()).toBe(0);
    await page.waitForFunction(() => document.body.innerText.split('Racing Sim').length - 1 >= 2, undefined, { timeout: 10000 });
    const profiles = await stack.request('profile:list', {});
    expect(profiles.success && profiles.profiles.filter((p) => p.name === 'Racing Sim')).toHaveLength(2);
    await stack.shot('marketplace_installed_again', page);
    await page.close();
  });

  it('says why an install failed: a listing whose bundle is not ready', async () => {
    const listingId = services.publishListing({ name: 'Unfinished' }).id;
    const page = await openSignedIn();
    await emitShellEvent(page, 'deep-link://new-url', [`vantel://install?bundle=${listingId}`]);
    await page.getByRole('dialog', { name: 'Install from Marketplace?' }).getByRole('button', { name: 'Install' }).click();
    await page.getByRole('alert').getByText('Download URL unavailable — the bundle may not be ready yet').waitFor({ timeout: 20000 });
    await page.close();
  });
});
