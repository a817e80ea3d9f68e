// @vitest-environment node
// The account service against the local stand-in of the maker's account and
// marketplace services, over real HTTP.
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { fakeCredentials, type FakeCredentials } from '../../test/fakeCredentials';
import { FakeChannel } from '../../test/fakeChannel';
import { startMakerServices, type MakerServices } from '../../test/makerServices';
import { MemoryStorage } from '../../test/memoryStorage';
import { SettingsStore } from '../stores/SettingsStore';
import {
  AccountService,
  AUTH_UNAVAILABLE,
  SIGN_IN_DENIED,
  SIGN_IN_EXPIRED,
  SIGN_IN_TIMED_OUT,
  type AccountServiceDeps,
} from './AccountService';

let services: MakerServices;

beforeAll(async () => {
  services = await startMakerServices();
});
afterAll(() => services.close());

interface Setup {
  service: AccountService;
  settings: SettingsStore;
  storage: MemoryStorage;
  credentials: FakeCredentials;
  opened: string[];
}

async function setup(deps: AccountServiceDeps = {}): Promise<Setup> {
  const storage = new MemoryStorage();
  const credentials = fakeCredentials();
  const settings = new SettingsStore({ storage, credentials, link: new FakeChannel() });
  settings.load();
  await settings.credentialsReady();
  const opened: string[] = [];
  const service = new AccountService({
    settings,
    accountUrl: services.accountUrl,
    marketplaceUrl: services.marketplaceUrl,
    openInBrowser: async (url) => void opened.push(url),
    pollIntervalMs: 10,
    ...deps,
  });
  return { service, settings, storage, credentials, opened };
}

function pollsOf(state: string): number {
  return services.requests.filter((r) => r === `GET /api/auth/poll/${state}`).length;
}

// Waits until the sign-in page was opened and the service has polled at least `polls` times.
async function signInStarted(s: Setup, polls = 2): Promise<string> {
  await vi.waitFor(() => expect(s.opened).toHaveLength(1), { timeout: 10000 });
  const state = new URL(s.opened[0]).searchParams.get('state')!;
  await vi.waitFor(() => expect(pollsOf(state)).toBeGreaterThanOrEqual(polls), { timeout: 10000 });
  return state;
}

afterEach(() => services.unscript());

describe('sign-in in the system browser', () => {
  it('polls while pending, then stores a token whose claims keep their non-ASCII letters', async () => {
    const s = await setup();
    const signIn = s.service.signInWithGoogle();
    const state = await signInStarted(s, 3);
    expect(s.settings.getSetting('accountJwt')).toBeNull();
    const claims = { name: 'Zoë Łukasiewicz-Ōtani 山田', email: 'zoe@example.org', picture: 'https://example.org/z.png' };
    const jwt = services.complete(state, claims);

    await expect(signIn).resolves.toEqual(claims);
    expect(s.settings.getSetting('accountJwt')).toBe(jwt);
    expect(s.settings.getSetting('account')).toEqual(claims);
    // The token goes to the credential store, never into local storage.
    await vi.waitFor(() => expect(s.credentials.data.get('accountJwt')).toBe(jwt), { timeout: 5000 });
    expect([...s.storage.items.values()].some((v) => v.includes(jwt))).toBe(false);
    expect(JSON.parse(s.storage.getItem('setting_account')!)).toEqual(claims);
    // Polling stops with the answer (a poll already on its way may still arrive).
    await new Promise((r) => setTimeout(r, 50));
    const polls = pollsOf(state);
    await new Promise((r) => setTimeout(r, 100));
    expect(pollsOf(state)).toBe(polls);
  });

  it.each([
    ['denied', (state: string) => services.deny(state), SIGN_IN_DENIED],
    ['expired', (state: string) => services.expire(state), SIGN_IN_EXPIRED],
  ])('ends when the browser side is %s, leaving the account as it was', async (_name, act, message) => {
    const s = await setup();
    const signIn = s.service.signInWithGoogle();
    act(await signInStarted(s));
    await expect(signIn).rejects.toThrow(message);
    expect(s.settings.getSetting('accountJwt')).toBeNull();
  });

  it('keeps polling through failed polls and unreadable answers', async () => {
    const s = await setup();
    services.script('GET /api/auth/poll', { status: 500, body: { error: 'overloaded' } });
    const signIn = s.service.signInWithGoogle();
    const state = await signInStarted(s, 2);
    services.script('GET /api/auth/poll', { status: 200, body: 'not json' });
    const seen = pollsOf(state);
    await vi.waitFor(() => expect(pollsOf(state)).toBeGreaterThan(seen + 1), { timeout: 10000 });
    services.unscript('GET /api/auth/poll');
    services.complete(state, { name: 'Ann' });
    await expect(signIn).resolves.toEqual({ name: 'Ann' });
  });

  it('gives up after ten minutes of pending answers', async () => {
    let clock = 0;
    const s = await setup({ now: () => (clock += 120000) });
    await expect(s.service.signInWithGoogle()).rejects.toThrow(SIGN_IN_TIMED_OUT);
    expect(s.opened).toHaveLength(1);
  });

  it('stores a token that is no JSON Web Token but keeps the account data', async () => {
    const s = await setup();
    s.settings.updateSetting('account', { name: 'Before' });
    const signIn = s.service.signInWithGoogle();
    services.completeWithToken(await signInStarted(s, 1), 'opaque-token');
    await expect(signIn).resolves.toBeNull();
    expect(s.settings.getSetting('accountJwt')).toBe('opaque-token');
    expect(s.settings.getSetting('account')).toEqual({ name: 'Before' });
  });

  it.each([
    ['answers 503', { status: 503, body: { error: 'maintenance' } }],
    ['answers without a state', { status: 200, body: { authUrl: 'https://example.org' } }],
  ])('fails at once and opens no browser when the start request %s', async (_name, answer) => {
    const s = await setup();
    services.script('POST /api/auth/initiate', answer);
    await expect(s.service.signInWithGoogle()).rejects.toThrow(AUTH_UNAVAILABLE);
    expect(s.opened).toEqual([]);
  });

  it('fails with the service unreachable', async () => {
    const s = await setup({ accountUrl: 'http://127.0.0.1:9' });
    await expect(s.service.signInWithGoogle()).rejects.toThrow(AUTH_UNAVAILABLE);
  });

  it('fails outside the desktop shell, where there is no system browser to open', async () => {
    const s = await setup();
    const service = new AccountService({ settings: s.settings, accountUrl: services.accountUrl, pollIntervalMs: 10 });
    await expect(service.signInWithGoogle()).rejects.toThrow('only available inside the desktop app');
  });
});

describe('account calls', () => {
  async function signedIn(name = 'Ann') {
    const s = await setup();
    s.settings.updateSetting('accountJwt', services.issueToken({ name }));
    return s;
  }

  it('answers signed-out calls without a request', async () => {
    const s = await setup();
    const before = services.requests.length;
    await expect(s.service.startSellerOnboarding()).rejects.toThrow('Sign in before becoming a seller');
    await expect(s.service.getSellerStatus()).resolves.toEqual({ status: 'none' });
    await expect(s.service.getSellerDashboard()).rejects.toThrow('Not signed in');
    await expect(s.service.getSupportDeskLink()).rejects.toThrow('Not signed in');
    await expect(s.service._getMarketplaceToken()).rejects.toThrow('Not signed in');
    await expect(s.service.getCreatorProfile()).resolves.toBeNull();
    await expect(s.service.updateCreatorHandle('x')).rejects.toThrow('Not signed in');
    expect(services.requests.length).toBe(before);
  });

  it('walks seller onboarding, status, dashboard and the support desk with the account token', async () => {
    const s = await signedIn();
    const token = s.settings.getSetting('accountJwt');
    expect(await s.service.getSellerStatus()).toEqual({ status: 'none' });
    const onboarding = await s.service.startSellerOnboarding();
    expect(onboarding).toEqual({ status: 'pending', onboardingUrl: `${services.accountUrl}/onboarding` });
    expect(s.settings.getSetting('sellerStatus')).toBe('pending');
    expect((await s.service.getSellerDashboard()).dashboardUrl).toBe(`${services.accountUrl}/dashboard`);
    expect((await s.service.getSupportDeskLink()).deskUrl).toMatch(`${services.accountUrl}/desk?session=`);
    expect(services.authorizations.at(-1)).toBe(`Bearer ${token}`);
  });

  it('sets and reads the creator handle through a fresh marketplace token each time', async () => {
    const s = await signedIn();
    const accountToken = s.settings.getSetting('accountJwt');
    const start = services.requests.length;
    expect(await s.service.updateCreatorHandle('Zoë Streams')).toEqual({ display_name: 'Zoë Streams' });
    expect(s.settings.getSetting('creatorHandle')).toBe('Zoë Streams');
    s.settings.updateSetting('creatorHandle', null);
    expect(await s.service.getCreatorProfile()).toEqual({ display_name: 'Zoë Streams' });
    expect(s.settings.getSetting('creatorHandle')).toBe('Zoë Streams');
    expect(services.requests.slice(start)).toEqual([
      'POST /api/auth/external',
      'PATCH /api/creators',
      'POST /api/auth/external',
      'GET /api/creators',
    ]);
    const auth = services.authorizations.slice(start);
    expect(auth[0]).toBe(`Bearer ${accountToken}`);
    expect(auth[1]).not.toBe(auth[0]);
    expect(auth[3]).not.toBe(auth[1]);
  });

  it.each([
    ['onboarding', 'POST /api/connect/create-account', (a: AccountService) => a.startSellerOnboarding(), 'Failed to start seller onboarding'],
    ['the dashboard link', 'POST /api/connect/dashboard-link', (a: AccountService) => a.getSellerDashboard(), 'Failed to get dashboard link'],
    ['the support link', 'POST /api/support/desk-link', (a: AccountService) => a.getSupportDeskLink(), 'Failed to get support link'],
    ['the handle change', 'PATCH /api/creators', (a: AccountService) => a.updateCreatorHandle('x'), 'Failed to update handle'],
  ])('passes on the error text of a failed %s, else its fixed text', async (_name, route, call, fallback) => {
    const s = await signedIn();
    services.script(route, { status: 502, body: { error: 'Payments provider is down' } });
    await expect(call(s.service)).rejects.toThrow('Payments provider is down');
    services.script(route, { status: 500, body: '<html>oops' });
    await expect(call(s.service)).rejects.toThrow(fallback);
  });

  it('reads failed status and creator answers as "unknown" and null', async () => {
    const s = await signedIn();
    s.settings.updateSetting('sellerStatus', 'active');
    services.script('GET /api/connect/status', { status: 500, body: {} });
    expect(await s.service.getSellerStatus()).toEqual({ status: 'unknown' });
    expect(s.settings.getSetting('sellerStatus')).toBe('active');
    services.unscript('GET /api/connect/status');
    services.script('GET /api/creators', { status: 500, body: { error: 'down' } });
    expect(await s.service.getCreatorProfile()).toBeNull();
  });

  it('fails the handle change with "Marketplace auth failed" when the token exchange is refused', async () => {
    const s = await signedIn();
    services.script('POST /api/auth/external', { status: 401, body: { error: 'Unknown account' } });
    await expect(s.service.updateCreatorHandle('x')).rejects.toThrow('Marketplace auth failed');
    expect(await s.service.getCreatorProfile()).toBeNull();
  });

  it('signs out: token, account and seller status go, the creator handle stays', async () => {
    const s = await signedIn();
    s.settings.updateSetting('account', { name: 'Ann' });
    s.settings.updateSetting('sellerStatus', 'active');
    s.settings.updateSetting('creatorHandle', 'ann');
    s.service.signOut();
    expect(s.settings.getSetting('accountJwt')).toBeNull();
    expect(s.settings.getSetting('account')).toBeNull();
    expect(s.settings.getSetting('sellerStatus')).toBeNull();
    expect(s.settings.getSetting('creatorHandle')).toBe('ann');
    await vi.waitFor(() => expect(s.credentials.data.has('accountJwt')).toBe(false), { timeout: 5000 });
  });
});
