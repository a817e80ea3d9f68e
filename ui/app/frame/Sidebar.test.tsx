import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AccountService } from '../../core/services/AccountService';
import { installBridge } from '../../test/fakeBridge';
import { buildStores, renderWithStores } from '../../test/renderWithStores';
import { PageLayout } from './PageLayout';
import { Sidebar } from './Sidebar';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  delete (globalThis as Record<string, unknown>).__VANTEL_BRIDGE__;
});

function deskService(answer: () => Promise<{ deskUrl: string }>) {
  return { getSupportDeskLink: vi.fn(answer) } as unknown as AccountService;
}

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

  it('opens the support desk link in the browser, and shows why when it cannot', async () => {
    const open = vi.spyOn(globalThis, 'open').mockImplementation(() => null);
    const built = buildStores();
    built.stores.settingsStore.updateSetting('accountJwt', 'a.b.c');
    let answer = () => Promise.resolve({ deskUrl: 'https://desk.example/s/1' });
    const accountService = deskService(() => answer());
    renderWithStores(<Sidebar />, { with: built, services: { accountService } });

    fireEvent.click(screen.getByRole('button', { name: 'Support' }));
    await waitFor(() => expect(open).toHaveBeenCalledWith('https://desk.example/s/1', '_blank', 'noopener,noreferrer'));

    answer = () => Promise.reject(new Error('Invalid or expired token'));
    fireEvent.click(screen.getByRole('button', { name: 'Support' }));
    expect(await screen.findByText('Invalid or expired token')).toBeTruthy();
    answer = () => Promise.reject({});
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

  it('shows the version from the shell, or "unknown"', async () => {
    const { unmount } = renderWithStores(<Sidebar />);
    expect(await screen.findByText('Vantel vunknown')).toBeTruthy();
    unmount();
    installBridge({ 'plugin:app|version': '2.8.3' });
    renderWithStores(<Sidebar />);
    expect(await screen.findByText('Vantel v2.8.3')).toBeTruthy();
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
