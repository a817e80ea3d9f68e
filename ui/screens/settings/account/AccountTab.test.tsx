import { cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import { AccountService } from '../../../core/services/AccountService';
import { startMakerServices, type MakerServices } from '../../../test/makerServices';
import { buildStores, renderWithStores, type TestStores } from '../../../test/renderWithStores';
import { useStores } from '../../../wiring/stores';
import { AccountTab } from './AccountTab';
import { useAccountSession } from './useAccountSession';

let services: MakerServices;
let built: TestStores;
let openInBrowser: Mock<(url: string) => Promise<void>>;
let openLink: Mock<(url: string) => void>;

beforeAll(async () => {
  services = await startMakerServices();
});
afterAll(() => services.close());

beforeEach(() => {
  built = buildStores();
  openInBrowser = vi.fn(async () => {});
  openLink = vi.fn<(url: string) => void>();
});
afterEach(() => {
  cleanup();
  services.unscript();
});

function Harness({ service }: { service: AccountService }) {
  const { settingsStore } = useStores();
  const session = useAccountSession(settingsStore, service, openLink);
  return <AccountTab session={session} />;
}

function open(options: { timeoutMs?: number } = {}) {
  const service = new AccountService({
    settings: built.stores.settingsStore,
    accountUrl: services.accountUrl,
    marketplaceUrl: services.marketplaceUrl,
    openInBrowser,
    pollIntervalMs: 20,
    timeoutMs: options.timeoutMs ?? 5000,
  });
  renderWithStores(<Harness service={service} />, { with: built });
  return service;
}

function signedInAs(claims: Record<string, unknown>) {
  const settings = built.stores.settingsStore;
  settings.updateSetting('accountJwt', services.issueToken(claims));
  settings.updateSetting('account', claims);
}

const button = (name: string | RegExp) => screen.getByRole('button', { name });
const latestState = () => services.signIns[services.signIns.length - 1];

describe('signing in', () => {
  it('opens the browser, waits for the sign-in and shows the account with the marketplace section', async () => {
    open();
    expect(document.querySelector('[data-tour="settings-seller"]')).toBeNull();
    fireEvent.click(button('Sign in with Google'));
    await screen.findByText('Complete sign-in in your browser. This will close automatically.');
    expect((button('Opening browser…') as HTMLButtonElement).disabled).toBe(true);
    await waitFor(() => expect(openInBrowser).toHaveBeenCalledWith(expect.stringContaining(latestState())));
    services.complete(latestState(), { name: 'Ava Ström', email: 'ava@example.com' });
    await screen.findByText('Ava Ström');
    expect(screen.getByText('ava@example.com')).toBeTruthy();
    expect(document.querySelector('[data-tour="settings-account"]')).not.toBeNull();
    // The account queries run for the new sign-in: the service knows no seller yet.
    await screen.findByRole('button', { name: 'Become a Seller' });
    await waitFor(() => expect(services.requests).toEqual(expect.arrayContaining(['GET /api/connect/status', 'GET /api/creators'])));
  });

  it.each([
    ['denied in the browser', (state: string) => services.deny(state), 'Sign-in was denied or failed'],
    ['expired', (state: string) => services.expire(state), 'Sign-in expired — please try again'],
  ])('shows a sign-in that was %s and enables the button again', async (_n, act, text) => {
    open();
    fireEvent.click(button('Sign in with Google'));
    await waitFor(() => expect(openInBrowser).toHaveBeenCalled());
    act(latestState());
    expect((await screen.findByRole('alert')).textContent).toBe(text);
    expect((button('Sign in with Google') as HTMLButtonElement).disabled).toBe(false);
  });

  it('ends a sign-in the user never completes with the time-out text', async () => {
    open({ timeoutMs: 150 });
    fireEvent.click(button('Sign in with Google'));
    expect((await screen.findByRole('alert', {}, { timeout: 3000 })).textContent).toBe('Sign-in timed out — please try again');
    expect((button('Sign in with Google') as HTMLButtonElement).disabled).toBe(false);
  });

  it('shows the account name, else the email, and signs out at once', async () => {
    signedInAs({ email: 'only@example.com' });
    open();
    expect(screen.getAllByText('only@example.com')).toHaveLength(2);
    fireEvent.click(button('Sign out'));
    expect(button('Sign in with Google')).toBeTruthy();
    expect(built.stores.settingsStore.getSetting('accountJwt')).toBeNull();
    expect(document.querySelector('[data-tour="settings-seller"]')).toBeNull();
  });
});

describe('the creator handle', () => {
  it('refuses a handle of spaces without sending it, saves a trimmed one and clears the message after 3 s', async () => {
    signedInAs({ name: 'Ava' });
    open();
    const field = screen.getByLabelText('Creator Handle') as HTMLInputElement;
    expect(field.maxLength).toBe(30);
    await waitFor(() => expect(services.requests).toContain('GET /api/creators'));
    fireEvent.change(field, { target: { value: '    ' } });
    fireEvent.click(button('Save'));
    expect(screen.getByRole('alert').textContent).toBe('Handle cannot be empty');
    expect(services.requests).not.toContain('PATCH /api/creators');

    fireEvent.change(field, { target: { value: '  StreamKing  ' } });
    fireEvent.click(button('Save'));
    await screen.findByText('Handle updated');
    expect(built.stores.settingsStore.getSetting('creatorHandle')).toBe('StreamKing');
    await waitFor(() => expect(screen.queryByText('Handle updated')).toBeNull(), { timeout: 4500 });
  });

  it('fills the field from the creator profile and shows a failed save', async () => {
    const token = services.issueToken({ name: 'Ava' });
    built.stores.settingsStore.updateSetting('accountJwt', token);
    built.stores.settingsStore.updateSetting('account', { name: 'Ava' });
    services.script('GET /api/creators', { status: 200, body: { display_name: 'ProMacros' } });
    open();
    await waitFor(() => expect((screen.getByLabelText('Creator Handle') as HTMLInputElement).value).toBe('ProMacros'));
    services.script('PATCH /api/creators', { status: 409, body: { error: 'That handle is taken' } });
    fireEvent.click(button('Save'));
    expect((await screen.findByRole('alert')).textContent).toBe('That handle is taken');
    expect((button('Save') as HTMLButtonElement).disabled).toBe(false);
  });
});

describe('the seller block', () => {
  it.each([
    ['pending', 'Onboarding in progress', ['Refresh Status', 'Reopen Setup']],
    ['restricted', 'Account restricted', ['Complete Setup', 'Refresh']],
    ['verified', 'Seller account verified', ['Open Seller Dashboard']],
    ['deauthorized', 'Seller account disconnected', ['Reconnect Seller Account']],
  ])('shows %s with its title and buttons', async (status, title, buttons) => {
    services.script('GET /api/connect/status', { status: 200, body: { status } });
    signedInAs({ name: 'Ava' });
    open();
    const block = await waitFor(() => {
      const found = document.querySelector(`[data-seller-status="${status}"]`);
      expect(found).not.toBeNull();
      return found as HTMLElement;
    });
    expect(within(block).getByText(title)).toBeTruthy();
    expect(within(block).getAllByRole('button').map((b) => b.textContent)).toEqual(buttons);
  });

  it('hides the block while the status is unknown after a service error', async () => {
    services.script('GET /api/connect/status', { status: 500, body: { error: 'down' } });
    signedInAs({ name: 'Ava' });
    open();
    await waitFor(() => expect(document.querySelector('[data-seller-status="unknown"]')).toBeNull());
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Become a Seller' })).toBeNull());
    expect(screen.getByText('Creator Handle')).toBeTruthy();
  });

  it('starts onboarding in the browser, refreshes to the new status and shows a failed dashboard link', async () => {
    signedInAs({ name: 'Ava' });
    open();
    fireEvent.click(await screen.findByRole('button', { name: 'Become a Seller' }));
    await screen.findByText('Onboarding in progress');
    expect(openLink).toHaveBeenCalledWith(`${services.accountUrl}/onboarding`);

    services.script('GET /api/connect/status', { status: 200, body: { status: 'verified' } });
    fireEvent.click(button('Refresh Status'));
    await screen.findByText('Seller account verified');

    services.script('POST /api/connect/dashboard-link', { status: 403, body: { error: 'Dashboard not available' } });
    fireEvent.click(button('Open Seller Dashboard'));
    expect((await screen.findByRole('alert')).textContent).toBe('Dashboard not available');
  });

  it('after signing out while verified, the next sign-in shows what the service answers', async () => {
    services.script('GET /api/connect/status', { status: 200, body: { status: 'verified' } });
    signedInAs({ name: 'Ava' });
    open();
    await screen.findByText('Seller account verified');
    fireEvent.click(button('Sign out'));
    expect(screen.queryByText('Seller account verified')).toBeNull();
    services.script('GET /api/connect/status', { status: 200, body: { status: 'restricted' } });
    fireEvent.click(button('Sign in with Google'));
    await waitFor(() => expect(openInBrowser).toHaveBeenCalled());
    services.complete(latestState(), { name: 'Ava' });
    await screen.findByText('Account restricted');
  });
});
