import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { StrictMode, useEffect, useState, type ReactNode } from 'react';
import { Route, Routes, useNavigate } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { APP_VERSION } from '../../core/buildSettings';
import type { ConnectionStatus } from '../../core/link/BackendLink';
import { installBridge } from '../../test/fakeBridge';
import { buildStores, renderWithStores, type TestStores } from '../../test/renderWithStores';
import { SettingsScreen } from './SettingsScreen';

const STATUS_PUSHES = ['twitch:auth-status', 'kick:auth-status', 'hue:status', 'vscode:status', 'discord:status'];

let scrolled: Element[];

beforeEach(() => {
  scrolled = [];
  Element.prototype.scrollTo = function (this: Element) {
    scrolled.push(this);
  } as typeof Element.prototype.scrollTo;
});

afterEach(() => {
  cleanup();
  delete (globalThis as Record<string, unknown>).__VANTEL_BRIDGE__;
  vi.useRealTimers();
});

function Relink() {
  const navigate = useNavigate();
  return (
    <button type="button" onClick={() => navigate('/settings?integration=eve')}>
      follow eve link
    </button>
  );
}

// Holds the link's status the way the root passes it down, so a test can change it.
let setLinkStatus: (status: ConnectionStatus) => void = () => {};
function LinkStatus({ initial, children }: { initial: ConnectionStatus; children: (status: ConnectionStatus) => ReactNode }) {
  const [status, set] = useState(initial);
  useEffect(() => {
    setLinkStatus = set;
  }, []);
  return children(status);
}

interface Opened extends TestStores {
  openLink: ReturnType<typeof vi.fn>;
  rerender: (status: ConnectionStatus) => void;
  unmount: () => void;
}

function openSettings(route = '/settings', options: { status?: ConnectionStatus; with?: TestStores; strict?: boolean } = {}): Opened {
  const built = options.with ?? buildStores();
  built.channel.answer('repos:list', { success: true, repos: [], activeRepoId: null });
  const openLink = vi.fn();
  const routes = (
    <LinkStatus initial={options.status ?? 'connected'}>
      {(status) => (
        <Routes>
          <Route
            path="/settings"
            element={
              <>
                <Relink />
                <SettingsScreen connectionStatus={status} channel={built.channel} openLink={openLink} />
              </>
            }
          />
          <Route path="/" element={<p>Home screen</p>} />
        </Routes>
      )}
    </LinkStatus>
  );
  const result = renderWithStores(options.strict ? <StrictMode>{routes}</StrictMode> : routes, { route, with: built });
  return { ...built, openLink, rerender: (status) => act(() => setLinkStatus(status)), unmount: result.unmount };
}

const nextFrame = () => act(() => new Promise((r) => requestAnimationFrame(() => r(undefined))));
const group = (label: string) => screen.getByRole('region', { name: label });
const header = (label: string) => within(group(label)).getAllByRole('button')[0];
const row = (key: string) => document.querySelector(`[data-integration="${key}"]`) as HTMLElement;
const rowHeader = (key: string) => row(key).querySelector('button') as HTMLButtonElement;

describe('the tabs and the deep link into an integration', () => {
  it('shows the tabs that have content, with the markers the tour uses', () => {
    openSettings();
    const tabs = [...document.querySelectorAll<HTMLElement>('[data-settings-tab]')];
    expect(tabs.map((t) => [t.dataset.settingsTab, t.dataset.tour, t.textContent])).toEqual([
      ['general', 'settings-tab-general', 'General'],
      ['appearance', 'settings-tab-appearance', 'Appearance'],
      ['account', 'settings-tab-account', 'Account'],
      ['integrations', 'settings-tab-integrations', 'Integrations'],
      ['data', 'settings-tab-data', 'Data'],
      ['about', 'settings-tab-about', 'About'],
    ]);
    expect(screen.getByRole('heading', { name: 'General' })).toBeTruthy();
    expect(document.querySelector('[data-tour="settings-computer"]')).not.toBeNull();
    fireEvent.click(tabs[3]);
    expect(document.querySelector('[data-tour="settings-integrations"]')).not.toBeNull();
    expect(document.querySelector('[data-tour="settings-computer"]')).toBeNull();
  });

  it('"/settings?integration=hue" opens the tab, the Smart Home group and the Hue row, and scrolls to it', async () => {
    openSettings('/settings?integration=hue');
    expect(screen.getByRole('heading', { name: 'Integrations' })).toBeTruthy();
    const open = [...document.querySelectorAll('[aria-expanded="true"]')].map((el) => el.textContent);
    expect(header('Smart Home').getAttribute('aria-expanded')).toBe('true');
    expect(rowHeader('hue').getAttribute('aria-expanded')).toBe('true');
    expect(open.filter((t) => !/guide|required/i.test(t ?? ''))).toHaveLength(2);
    expect(header('Streaming').getAttribute('aria-expanded')).toBe('false');
    expect(rowHeader('govee').getAttribute('aria-expanded')).toBe('false');
    await nextFrame();
    expect(scrolled).toHaveLength(1);
  });

  it.each([
    ['an empty key opens the General tab', '/settings?integration=', 'General'],
    ['an unknown key opens the Integrations tab with everything closed', '/settings?integration=fax', 'Integrations'],
  ])('%s', async (_what, route, heading) => {
    openSettings(route);
    expect(screen.getByRole('heading', { name: heading })).toBeTruthy();
    if (heading === 'Integrations') expect(document.querySelectorAll('section [aria-expanded="true"]')).toHaveLength(0);
    await nextFrame();
    expect(scrolled).toHaveLength(0);
  });

  it('a second link while open looks for its row again, and scrolls only when that row is on screen', async () => {
    openSettings('/settings?integration=hue');
    await nextFrame();
    fireEvent.click(screen.getByText('follow eve link'));
    await nextFrame();
    expect(scrolled).toHaveLength(1);
    expect(header('Gaming').getAttribute('aria-expanded')).toBe('false');
    expect(rowHeader('hue').getAttribute('aria-expanded')).toBe('true');

    fireEvent.click(header('Gaming'));
    fireEvent.click(screen.getByText('follow eve link'));
    fireEvent.click(screen.getByRole('button', { name: 'General' }));
    fireEvent.click(screen.getByRole('button', { name: 'Integrations' }));
    // The tab starts afresh: the group opened for the first link, Gaming closed again.
    expect(header('Smart Home').getAttribute('aria-expanded')).toBe('true');
    expect(header('Gaming').getAttribute('aria-expanded')).toBe('false');
  });
});

describe('push subscriptions', () => {
  it('opening the screen twice leaves one set, and leaving ends them', () => {
    const built = buildStores();
    const first = openSettings('/settings', { with: built, strict: true });
    expect(STATUS_PUSHES.map((e) => built.channel.listenerCount(e))).toEqual(STATUS_PUSHES.map(() => 1));
    first.unmount();
    expect(STATUS_PUSHES.map((e) => built.channel.listenerCount(e))).toEqual(STATUS_PUSHES.map(() => 0));
    const second = openSettings('/settings', { with: built, strict: true });
    expect(STATUS_PUSHES.map((e) => built.channel.listenerCount(e))).toEqual(STATUS_PUSHES.map(() => 1));
    second.unmount();
    expect(built.channel.listenerCount('hue:status')).toBe(0);
  });
});

describe('the General tab', () => {
  it('writes the name as typed, even empty, and the start-up choice; shows the link', () => {
    const { stores, rerender } = openSettings();
    const name = screen.getByPlaceholderText('My Computer');
    fireEvent.change(name, { target: { value: ' Desk ' } });
    expect(stores.settingsStore.getSetting('computerName')).toBe(' Desk ');
    fireEvent.change(name, { target: { value: '' } });
    expect(stores.settingsStore.getSetting('computerName')).toBe('');
    fireEvent.click(screen.getByLabelText('Auto-connect on startup'));
    expect(stores.settingsStore.getSetting('autoConnect')).toBe(false);
    expect(screen.getByText('Connected')).toBeTruthy();
    rerender('connecting');
    expect(screen.getByText('Connecting')).toBeTruthy();
    expect(document.querySelector('[data-tour="settings-computer"] [data-status]')?.getAttribute('data-status')).toBe('disconnected');
  });

  it('"Restart Tour" sets the tour back and goes to the dashboard', () => {
    const { stores } = openSettings('/settings');
    stores.settingsStore.updateSetting('onboardingVersion', 2);
    fireEvent.click(screen.getByRole('button', { name: 'Restart Tour' }));
    expect(stores.settingsStore.getSetting('onboardingVersion')).toBe(0);
    expect(screen.getByText('Home screen')).toBeTruthy();
  });
});

describe('the About tab', () => {
  const about = () => fireEvent.click(screen.getByRole('button', { name: 'About' }));

  it('outside the shell: the version reads "unknown" and there is no update control; "unknown" when the shell does not answer', async () => {
    openSettings();
    about();
    expect(await screen.findByText('unknown')).toBeTruthy();
    expect(screen.queryByText(APP_VERSION)).toBeNull();
    expect(screen.queryByRole('button', { name: 'Check for Updates' })).toBeNull();
    cleanup();
    installBridge({});
    openSettings();
    about();
    expect(await screen.findByText('unknown')).toBeTruthy();
  });

  it('inside the shell: the version, and each answer of the update check', async () => {
    const bridge = installBridge({ 'plugin:app|version': '2.8.3', check_update: null });
    vi.useFakeTimers();
    openSettings();
    about();
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText('2.8.3')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Check for Updates' }));
    expect(screen.getByRole('button', { name: 'Checking...' })).toHaveProperty('disabled', true);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText("You're on the latest version")).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(4999));
    expect(screen.queryByText("You're on the latest version")).not.toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(screen.queryByText("You're on the latest version")).toBeNull();

    bridge.answer('check_update', '2.9.0');
    fireEvent.click(screen.getByRole('button', { name: 'Check for Updates' }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.queryByRole('status')).toBeNull();
    expect(screen.getByRole('button', { name: 'Check for Updates' })).toHaveProperty('disabled', false);

    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    bridge.answer('check_update', () => Promise.reject('The update host could not be reached'));
    fireEvent.click(screen.getByRole('button', { name: 'Check for Updates' }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    // The shell's reason shows, and stays until the user closes it or checks again.
    expect(screen.getByRole('alert').textContent).toBe('Update check failed: The update host could not be reached');
    expect(error).toHaveBeenCalledWith('Update check failed:', 'The update host could not be reached');
    await act(() => vi.advanceTimersByTimeAsync(60000));
    expect(screen.getByRole('alert').textContent).toContain('Update check failed');
    fireEvent.click(screen.getByRole('button', { name: 'Close the update check message' }));
    expect(screen.queryByRole('alert')).toBeNull();

    bridge.answer('check_update', () => Promise.reject(new Error('')));
    fireEvent.click(screen.getByRole('button', { name: 'Check for Updates' }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByRole('alert').textContent).toBe('Update check failed');
    bridge.answer('check_update', null);
    fireEvent.click(screen.getByRole('button', { name: 'Check for Updates' }));
    expect(screen.queryByRole('alert')).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText("You're on the latest version")).toBeTruthy();
    error.mockRestore();
  });

  it('resets every setting only when confirmed', () => {
    const { stores } = openSettings();
    stores.settingsStore.updateSetting('obsHost', 'studio-pc');
    about();
    fireEvent.click(screen.getByRole('button', { name: 'Reset' }));
    expect(screen.getByText('Reset all settings to their defaults? This cannot be undone.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(stores.settingsStore.getSetting('obsHost')).toBe('studio-pc');
    fireEvent.click(screen.getByRole('button', { name: 'Reset' }));
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Reset' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(stores.settingsStore.getSetting('obsHost')).toBe('localhost');
  });
});
