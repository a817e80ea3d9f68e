import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { APP_VERSION } from '../../core/buildSettings';
import { AccountService } from '../../core/services/AccountService';
import { installBridge } from '../../test/fakeBridge';
import { startMakerServices } from '../../test/makerServices';
import { buildStores, renderWithStores } from '../../test/renderWithStores';
import { PageLayout } from './PageLayout';
import { Sidebar } from './Sidebar';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  delete (globalThis as Record<string, unknown>).__VANTEL_BRIDGE__;
});

describe('Sidebar', () => {
  it('lists the items with their tour ids and highlights the one of the current address', () => {
    renderWithStores(<Sidebar />, { route: '/profiles/abc' });
    const links = screen.getAllByRole('link');
    expect(links.map((l) => l.textContent)).toEqual([
      'Dashboard',
      'Devices',
      'Profiles',
      'Icons',
      'Backgrounds',
      'Screensaver',
      'Window Presets',
      'Guides',
      'Marketplace',
      "What's New",
      'Settings',
    ]);
    expect(links.map((l) => l.getAttribute('data-tour'))).toContain('nav-window-presets');
    expect(screen.getByRole('link', { name: 'Profiles' }).getAttribute('aria-current')).toBe('page');
    expect(screen.getByRole('link', { name: 'Dashboard' }).getAttribute('aria-current')).toBeNull();
    expect(screen.getByRole('navigation').getAttribute('data-tour')).toBe('sidebar');
  });

  it('shows "Support" only while signed in, following sign-in and sign-out at once', () => {
    const built = buildStores();
    renderWithStores(<Sidebar />, { with: built });
    expect(screen.queryByRole('button', { name: 'Support' })).toBeNull();
    act(() => built.stores.settingsStore.updateSetting('accountJwt', 'a.b.c'));
    expect(screen.getByRole('button', { name: 'Support' }).getAttribute('data-tour')).toBe('nav-support');
    act(() => built.stores.settingsStore.updateSetting('accountJwt', null));
    expect(screen.queryByRole('button', { name: 'Support' })).toBeNull();
  });

  it('opens the support desk link from the account service in the browser, and shows why when it cannot', async () => {
    const services = await startMakerServices();
    try {
      const open = vi.spyOn(globalThis, 'open').mockImplementation(() => null);
      const built = buildStores();
      const settings = built.stores.settingsStore;
      const accountService = new AccountService({ settings, accountUrl: services.accountUrl, marketplaceUrl: services.marketplaceUrl });
      settings.updateSetting('accountJwt', services.issueToken({ name: 'Ann' }));
      renderWithStores(<Sidebar />, { with: built, services: { accountService } });

      fireEvent.click(screen.getByRole('button', { name: 'Support' }));
      await waitFor(() => expect(open).toHaveBeenCalledTimes(1), { timeout: 5000 });
      expect(open.mock.calls[0][0]).toMatch(`${services.accountUrl}/desk?session=`);
      expect(services.requests.at(-1)).toBe('POST /api/support/desk-link');

      act(() => settings.updateSetting('accountJwt', 'a.b.c'));
      fireEvent.click(screen.getByRole('button', { name: 'Support' }));
      expect(await screen.findByText('Invalid or expired token', {}, { timeout: 5000 })).toBeTruthy();
      services.script('POST /api/support/desk-link', { status: 500, body: 'oops' });
      fireEvent.click(screen.getByRole('button', { name: 'Support' }));
      expect(await screen.findByText('Failed to get support link', {}, { timeout: 5000 })).toBeTruthy();
      expect(open).toHaveBeenCalledTimes(1);
    } finally {
      await services.close();
    }
  });

  it('falls back to its own text when the failure has none', async () => {
    const built = buildStores();
    built.stores.settingsStore.updateSetting('accountJwt', 'a.b.c');
    const accountService = { getSupportDeskLink: () => Promise.reject({}) } as unknown as AccountService;
    renderWithStores(<Sidebar />, { with: built, services: { accountService } });
    fireEvent.click(screen.getByRole('button', { name: 'Support' }));
    expect(await screen.findByText('Failed to open support desk')).toBeTruthy();
  });

  it('collapses to its icons, and every frame opens expanded', () => {
    const { unmount } = renderWithStores(<Sidebar />);
    fireEvent.click(screen.getByRole('button', { name: 'Collapse sidebar' }));
    expect(screen.queryByText('Devices')).toBeNull();
    expect(screen.queryByText(/^Vantel v/)).toBeNull();
    // Labels go; the items keep their names as tooltips.
    expect(screen.getByRole('link', { name: 'Devices' }).getAttribute('title')).toBe('Devices');
    expect(screen.getByRole('button', { name: 'Expand sidebar' })).toBeTruthy();
    unmount();
    renderWithStores(<Sidebar />);
    expect(screen.getByText('Devices')).toBeTruthy();
  });

  it('stays collapsed without its toggle where the window has no room for it', () => {
    renderWithStores(<Sidebar compact />);
    expect(screen.queryByText('Devices')).toBeNull();
    expect(screen.getByRole('link', { name: 'Devices' }).getAttribute('title')).toBe('Devices');
    expect(screen.queryByRole('button', { name: /sidebar/ })).toBeNull();
  });

  it("shows the shell's version, the build's own in a plain browser, and no \"v\" without one", async () => {
    const first = renderWithStores(<Sidebar />);
    expect(await screen.findByText(`Vantel v${APP_VERSION}`)).toBeTruthy();
    first.unmount();
    const bridge = installBridge({ 'plugin:app|version': '2.9.1' });
    const second = renderWithStores(<Sidebar />);
    expect(await screen.findByText('Vantel v2.9.1')).toBeTruthy();
    second.unmount();
    bridge.answer('plugin:app|version', () => Promise.reject('no'));
    renderWithStores(<Sidebar />);
    expect(await screen.findByText('Vantel (version unknown)')).toBeTruthy();
  });
});

describe('PageLayout', () => {
  it('frames the content with the title and the link status', () => {
    renderWithStores(
      <PageLayout title="Devices" connectionStatus="connected">
        <p>paired phones</p>
      </PageLayout>,
    );
    expect(screen.getByRole('heading', { name: 'Devices' })).toBeTruthy();
    expect(screen.getByText('paired phones').closest('main')).toBeTruthy();
    expect(document.querySelector('[data-status]')?.getAttribute('data-status')).toBe('connected');
  });

  it('is the dashboard with a red dot when given nothing', () => {
    renderWithStores(<PageLayout />);
    expect(screen.getByRole('heading', { name: 'Dashboard' })).toBeTruthy();
    expect(document.querySelector('[data-status]')?.getAttribute('data-status')).toBe('disconnected');
  });
});
