import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { MemoryRouter, Route, Routes, useNavigate } from 'react-router-dom';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { APP_VERSION } from '../core/buildSettings';
import type { ListingInstaller } from '../core/services/listingInstaller';
import { installBridge, type FakeBridge } from '../test/fakeBridge';
import { FakeLink } from '../test/fakeLink';
import { buildStores, type TestStores } from '../test/renderWithStores';
import { RootView, type AppRootProps } from './AppRoot';
import { mountApp } from './mount';
import { ErrorBoundary } from './root/ErrorBoundary';
import { StoresProvider } from '../wiring/stores';

interface Rendered {
  link: FakeLink;
  built: TestStores;
  reload: ReturnType<typeof vi.fn>;
}

function renderRoot(props: Partial<AppRootProps> = {}, options: { route?: string; onboarded?: boolean } = {}): Rendered {
  const link = new FakeLink();
  link.answer('profile:list', { success: true, profiles: [] });
  link.answer('button:list', { success: true, buttons: [] });
  link.answer('repos:list', { success: true, repos: [], activeRepoId: null });
  link.answer('system:info', { success: true, hostname: 'desk', platform: 'linux', arch: 'x64' });
  const built = buildStores(link);
  if (options.onboarded !== false) built.stores.settingsStore.updateSetting('onboardingVersion', 2);
  const reload = vi.fn();
  render(
    <StoresProvider stores={built.stores}>
      <MemoryRouter initialEntries={[options.route ?? '/']}>
        <RootView link={link} storage={built.storage} reload={reload} supportEmail="help@vantel.test" {...props} />
      </MemoryRouter>
    </StoresProvider>,
  );
  return { link, built, reload };
}

async function advance(ms: number): Promise<void> {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

const pastSplash = () => advance(3600);

let bridge: FakeBridge | null = null;

function inShell(): FakeBridge {
  bridge = installBridge({
    'plugin:app|version': '2.8.3',
    'plugin:credentials|get': null,
    'plugin:dialog|open': '/home/pilot/Saved Games/Elite Dangerous',
    install_update: null,
  });
  return bridge;
}

beforeAll(async () => {
  // What loads on first use, loaded once so that fake timers need not wait for files.
  await Promise.all([
    import('../screens/decks/DashboardPage'),
    import('../screens/help/WhatsNewPage'),
    import('../screens/help/OnboardingTour'),
    import('../screens/settings/SettingsScreen'),
    import('../core/shell/event'),
    import('../core/shell/deepLink'),
  ]);
});

beforeEach(() => {
  vi.useFakeTimers({
    toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance'],
  });
  for (const level of ['info', 'warn', 'error'] as const) vi.spyOn(console, level).mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  bridge?.remove();
  bridge = null;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the root', () => {
  it('shows the splash, then the dashboard in its frame with the link status', async () => {
    inShell();
    const { link } = renderRoot();
    expect(screen.getByTestId('splash').textContent).toContain('Initializing connection...');
    expect(screen.queryByRole('navigation')).toBeNull();
    await pastSplash();
    expect(screen.queryByTestId('splash')).toBeNull();
    expect(screen.getByRole('heading', { name: 'Dashboard' })).toBeTruthy();
    expect(screen.getByRole('link', { name: 'Dashboard' }).getAttribute('aria-current')).toBe('page');
    expect(screen.getByText('Vantel v2.8.3')).toBeTruthy();
    expect(document.querySelector('[data-status]')?.getAttribute('data-status')).toBe('connecting');
    act(() => link.report('connected'));
    expect(document.querySelector('[data-status]')?.getAttribute('data-status')).toBe('connected');
  });

  it('opens the link only once the splash has been painted', async () => {
    const { link } = renderRoot();
    expect(screen.getByTestId('splash')).toBeTruthy();
    expect(link.connects).toEqual([]);
    await advance(16); // the first frame: being drawn, not yet on screen
    expect(link.connects).toEqual([]);
    await advance(16);
    expect(link.connects).toEqual(['http://localhost:5000']);
  });

  it('fades a new screen in and falls back to the dashboard for unknown paths', async () => {
    renderRoot({}, { route: '/no/such/screen' });
    await pastSplash();
    expect(screen.getByRole('heading', { name: 'Dashboard' })).toBeTruthy();
    fireEvent.click(screen.getByRole('link', { name: "What's New" }));
    await act(async () => {});
    expect(screen.getByRole('heading', { level: 1, name: "What's New" })).toBeTruthy();
    const content = document.querySelector('[data-route-fade]') as HTMLElement;
    expect(content.style.opacity).toBe('0');
    await advance(70);
    expect(content.style.opacity).toBe('1');
  });

  it('offers an update, installs it through the shell and says so when that fails', async () => {
    const b = inShell();
    let fail: (reason: string) => void = () => {};
    b.answer('install_update', () => new Promise((_ok, reject) => (fail = reject)));
    renderRoot();
    await pastSplash();
    act(() => b.emit('update-available', { version: '2.9.0', notes: 'Faster decks' }));
    expect(screen.getByText('Vantel 2.9.0 is available — update when ready')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Install & Restart' }));
    const busy = screen.getByRole('button', { name: 'Installing...' }) as HTMLButtonElement;
    expect(busy.disabled).toBe(true);
    await act(async () => fail('download failed: 404'));
    expect(screen.getByText('Update failed: download failed: 404')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Install & Restart' })).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Not now' }));
    expect(screen.queryByText(/is available/)).toBeNull();
  });

  it('shows the shell restarting the backend, then the failure screen with its diagnostics', async () => {
    const b = inShell();
    const { link, reload } = renderRoot();
    await pastSplash();
    act(() => link.report('disconnected'));
    act(() => b.emit('sidecar-status', { phase: 'restarting', attempts: 1, maxAttempts: 3, logs: [] }));
    expect(screen.getByText('Backend crashed — restarting (1/3)...')).toBeTruthy();
    act(() => b.emit('sidecar-status', { phase: 'running', attempts: 1, maxAttempts: 3, logs: [] }));
    expect(screen.queryByText(/Backend crashed/)).toBeNull();

    act(() => b.emit('sidecar-status', { phase: 'failed', attempts: 3, maxAttempts: 3, logs: ['Error: listen EADDRINUSE :5000'] }));
    const failure = screen.getByRole('alert');
    expect(failure.textContent).toContain('Backend Failed to Start');
    expect(failure.textContent).toContain("Vantel's backend could not be started. Please email help@vantel.test with the following diagnostic information:");
    const diagnostics = failure.querySelector('pre')!.textContent!;
    expect(diagnostics).toContain('App version: 2.8.3');
    expect(diagnostics).toContain('User agent: ');
    expect(diagnostics).toContain('Backend logs:\nError: listen EADDRINUSE :5000');
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(reload).toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(screen.queryByText('Backend Failed to Start')).toBeNull();
  });

  it('shows the failure screen 10 s after the splash when the backend never answers', async () => {
    renderRoot();
    await pastSplash();
    await advance(9900);
    expect(screen.queryByText('Backend Failed to Start')).toBeNull();
    await advance(100);
    expect(screen.getByText('Backend Failed to Start')).toBeTruthy();
    // A plain browser: the build's own version.
    expect(screen.getByText(`App version: ${APP_VERSION}`, { exact: false })).toBeTruthy();
  });

  it('installs a linked listing after confirmation and script consent', async () => {
    const b = inShell();
    const installer: ListingInstaller = {
      installListing: vi.fn(async () => ({
        consentRequired: true as const,
        scripts: [{ buttonName: 'Mute mic', script: 'obs.mute("Mic")' }, { script: '' }],
        sasUrl: 'https://blob.example/b?sig=1',
        jwt: 'token',
      })),
      installWithConsent: vi.fn(async () => ({ profileName: 'Stream Deck' })),
    };
    renderRoot({ loadInstaller: async () => installer });
    await pastSplash();
    act(() => b.emit('deep-link://new-url', ['vantel://install?bundle=abc123']));
    const dialog = screen.getByRole('dialog', { name: 'Install from Marketplace?' });
    expect(dialog.textContent).toContain('abc123');
    await advance(50);
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Cancel' }));

    fireEvent.click(screen.getByRole('button', { name: 'Install' }));
    await advance(0);
    const consent = screen.getByRole('dialog', { name: 'This profile contains scripts' });
    expect(consent.textContent).toContain('Mute mic');
    expect(consent.textContent).toContain('obs.mute("Mic")');
    expect(consent.textContent).toContain('Button 2');
    expect(consent.textContent).toContain('(empty)');
    fireEvent.click(screen.getByRole('button', { name: 'Install anyway' }));
    await advance(0);
    expect(installer.installWithConsent).toHaveBeenCalledWith('https://blob.example/b?sig=1', 'token');
    expect(screen.getByText('Installed: Stream Deck')).toBeTruthy();
    await advance(4000);
    expect(screen.queryByText('Installed: Stream Deck')).toBeNull();
  });

  it('cancels an install dialog with Escape or a click outside', async () => {
    const b = inShell();
    renderRoot();
    await pastSplash();
    act(() => b.emit('deep-link://new-url', ['vantel://install?bundle=abc']));
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    act(() => b.emit('deep-link://new-url', ['vantel://install?bundle=abc']));
    fireEvent.mouseDown(screen.getByRole('dialog').parentElement!);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('asks for the journal folder when the backend misses it', async () => {
    inShell();
    const { link, built } = renderRoot();
    await pastSplash();
    act(() => link.push('elite:journal_path_missing', { defaultPath: 'C:\\Users\\Pilot\\Saved Games' }));
    const input = screen.getByLabelText('Folder path') as HTMLInputElement;
    expect(input.value).toBe('C:\\Users\\Pilot\\Saved Games');
    await advance(60);
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Browse...' }));

    fireEvent.click(screen.getByRole('button', { name: 'Browse...' }));
    await advance(0);
    expect(input.value).toBe('/home/pilot/Saved Games/Elite Dangerous');

    link.answer('elite:set_journal_path', { success: false, error: 'Folder does not exist' });
    fireEvent.click(screen.getByRole('button', { name: 'Use This Folder' }));
    await advance(0);
    expect(screen.getByRole('alert').textContent).toBe('Folder does not exist');
    fireEvent.change(input, { target: { value: '  /home/pilot/ED  ' } });
    expect(screen.queryByRole('alert')).toBeNull();

    link.answer('elite:set_journal_path', { success: true, journalPath: '/home/pilot/ED' });
    fireEvent.click(screen.getByRole('button', { name: 'Use This Folder' }));
    await advance(0);
    expect(link.sent.at(-1)).toEqual({ event: 'elite:set_journal_path', payload: { journalPath: '/home/pilot/ED' } });
    expect(screen.queryByLabelText('Folder path')).toBeNull();
    expect(built.stores.gameStateStore.getMissingJournalPath()).toBeNull();
  });

  it('skips the journal folder without saving', async () => {
    const { link } = renderRoot();
    await pastSplash();
    act(() => link.push('elite:journal_path_missing', { defaultPath: 'C:\\ED' }));
    fireEvent.change(screen.getByLabelText('Folder path'), { target: { value: ' ' } });
    expect((screen.getByRole('button', { name: 'Use This Folder' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Skip for Now' }));
    expect(screen.queryByLabelText('Folder path')).toBeNull();
    expect(link.sentEvents()).not.toContain('elite:set_journal_path');
  });

  it('shows the tour after the splash to a user who has not seen this one', async () => {
    const Tour = ({ onDismiss }: { onDismiss: () => void }) => <button onClick={onDismiss}>End tour</button>;
    renderRoot({ tour: Tour }, { onboarded: false });
    expect(screen.queryByRole('button', { name: 'End tour' })).toBeNull();
    await pastSplash();
    fireEvent.click(screen.getByRole('button', { name: 'End tour' }));
    expect(screen.queryByRole('button', { name: 'End tour' })).toBeNull();
  });

  it('shows the onboarding tour to a user who saw version 1, and again from its start after a restart', async () => {
    const { built } = renderRoot({}, { onboarded: false });
    built.stores.settingsStore.updateSetting('onboardingVersion', 1);
    await pastSplash();
    const tour = () => screen.queryByRole('dialog', { name: 'Onboarding Tour' });
    expect(tour()?.textContent).toContain('Howdy!');
    fireEvent.click(screen.getByRole('button', { name: /Take the Tour/ }));
    expect(tour()?.textContent).toContain('Step 1 of 39');
    fireEvent.click(screen.getByRole('button', { name: 'Skip tour' }));
    expect(tour()).toBeNull();
    expect(built.stores.settingsStore.getSetting('onboardingVersion')).toBe(2);
    expect(built.stores.settingsStore.getSetting('onboardingCompleted')).toBe(true);
    // "Restart Tour" sets the version back to 0.
    act(() => built.stores.settingsStore.updateSetting('onboardingVersion', 0));
    await advance(0);
    expect(tour()?.textContent).toContain('Welcome');
    expect(tour()?.textContent).toContain('Howdy!');
  });

  it('"Restart Tour" pressed while the tour is showing starts it over from its first step', async () => {
    function Tour() {
      const [step, setStep] = useState(0);
      return <button onClick={() => setStep(step + 1)}>Tour step {step}</button>;
    }
    renderRoot({ tour: Tour }, { route: '/settings', onboarded: false });
    await pastSplash();
    fireEvent.click(screen.getByRole('button', { name: 'Tour step 0' }));
    fireEvent.click(screen.getByRole('button', { name: 'Tour step 1' }));
    fireEvent.click(screen.getByRole('button', { name: 'Restart Tour' }));
    await advance(0);
    expect(screen.getByText('Tour step 0')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Dashboard' })).toBeTruthy();
  });

  it('shows no tour to a user who saw this one', async () => {
    renderRoot();
    await pastSplash();
    expect(screen.queryByRole('dialog', { name: 'Onboarding Tour' })).toBeNull();
  });

  it('tells about a start-up failure and goes on loading', async () => {
    const link = new FakeLink();
    link.connect = () => {
      throw new Error('Transport not supported');
    };
    const { reload } = renderRoot({ link });
    await pastSplash();
    expect(screen.getByText('Initialization Error')).toBeTruthy();
    expect(screen.getByText('Transport not supported')).toBeTruthy();
    expect(screen.getByText('The application will continue to load, but some features may not work properly.')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Dashboard' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Reload Application' }));
    expect(reload).toHaveBeenCalled();
  });
});

describe('drawing failures and mounting', () => {
  function Bomb(): never {
    throw new Error('settings exploded');
  }

  it('replaces the UI with a way back to the dashboard', () => {
    function Harness() {
      const [broken, setBroken] = useState(true);
      return (
        <ErrorBoundary reload={() => setBroken(false)}>
          <MemoryRouter initialEntries={['/settings']}>
            <Routes>
              <Route path="/settings" element={broken ? <Bomb /> : <Home />} />
              <Route path="/" element={<p>dashboard</p>} />
            </Routes>
          </MemoryRouter>
        </ErrorBoundary>
      );
    }
    function Home() {
      const navigate = useNavigate();
      return <button onClick={() => navigate('/')}>home</button>;
    }
    render(<Harness />);
    expect(screen.getByText('Something went wrong')).toBeTruthy();
    expect(screen.getByText('settings exploded')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Reload Application' }));
    fireEvent.click(screen.getByRole('button', { name: 'home' }));
    expect(screen.getByText('dashboard')).toBeTruthy();
  });

  it('says "An unexpected error occurred." for a failure without a message', () => {
    function Thrower(): never {
      throw 'plain text';
    }
    render(
      <ErrorBoundary>
        <Thrower />
      </ErrorBoundary>,
    );
    expect(screen.getByText('An unexpected error occurred.')).toBeTruthy();
  });

  it('starts the index page the shell opens at the root path', () => {
    window.history.replaceState(null, '', '/index.html?x=1');
    document.body.innerHTML = '<div id="root"></div>';
    const render = vi.fn();
    mountApp(document, render);
    expect(window.location.pathname + window.location.search).toBe('/?x=1');
    expect(render).toHaveBeenCalledWith(document.getElementById('root'));
    document.body.innerHTML = '';
  });

  it.each([
    ['the page has no "root" element', () => {}, 'The page has no element "root" to start in'],
    ['mounting throws', () => document.body.appendChild(Object.assign(document.createElement('div'), { id: 'root' })), 'no DOM'],
  ])('shows a plain error when %s', (_name, prepare, message) => {
    document.body.innerHTML = '';
    prepare();
    mountApp(document, () => {
      throw new Error('no DOM');
    });
    const block = document.body.lastElementChild as HTMLElement;
    expect(block.querySelector('h1')?.textContent).toBe('Error Starting Application');
    expect(block.textContent).toContain(message);
    expect(block.style.color).toBe('rgb(239, 68, 68)');
    document.body.innerHTML = '';
  });
});
