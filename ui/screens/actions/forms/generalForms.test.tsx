import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ActionConfig } from '../../../core/actions/catalog';
import { ActionFormHost } from '../../../test/actionFormHost';
import { deferred } from '../../../test/fakeChannel';
import { buildStores, renderWithStores } from '../../../test/renderWithStores';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  delete (globalThis as { __VANTEL_BRIDGE__?: unknown }).__VANTEL_BRIDGE__;
});

function withBridge(invoke: (command: string, args?: Record<string, unknown>) => Promise<unknown>) {
  (globalThis as { __VANTEL_BRIDGE__?: unknown }).__VANTEL_BRIDGE__ = { invoke, listen: async () => () => {} };
}

describe('the key combination recorder', () => {
  it('records the combination pressed, catching the keys before the page sees them', () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="key_binding" initial={{ keyCombo: '' }} seen={seen} />);
    expect(screen.getByText('No key combo set')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Clear' })).toBeNull();
    const pageHeard = vi.fn();
    document.addEventListener('keydown', pageHeard);

    fireEvent.click(screen.getByRole('button', { name: 'Record' }));
    expect(screen.getByRole('button', { name: 'Press keys...' })).toBeTruthy();
    fireEvent.keyDown(window, { key: 'Control', ctrlKey: true });
    fireEvent.keyDown(window, { key: 'Shift', ctrlKey: true, shiftKey: true });
    fireEvent.keyDown(document.body, { key: 'k', ctrlKey: true, shiftKey: true });

    expect(seen).toEqual([{ keyCombo: 'Ctrl + Shift + K' }]);
    expect(pageHeard).not.toHaveBeenCalled();
    expect(screen.getAllByText(/^(Ctrl|Shift|K)$/).map((k) => k.textContent)).toEqual(['Ctrl', 'Shift', 'K']);
    // Recording ended: keys reach the page again.
    fireEvent.keyDown(document.body, { key: 'x' });
    expect(pageHeard).toHaveBeenCalledTimes(1);
    document.removeEventListener('keydown', pageHeard);

    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    expect(seen.at(-1)).toEqual({ keyCombo: '' });
  });

  it('stops without change when Record is pressed again, and lets go of the keys when the form goes away', () => {
    const seen: ActionConfig[] = [];
    const { unmount } = renderWithStores(<ActionFormHost type="key_binding" initial={{ keyCombo: 'F5' }} seen={seen} />);
    fireEvent.click(screen.getByRole('button', { name: 'Record' }));
    fireEvent.click(screen.getByRole('button', { name: 'Press keys...' }));
    fireEvent.keyDown(window, { key: 'a' });
    expect(seen).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: 'Record' }));
    unmount();
    const event = new KeyboardEvent('keydown', { key: 'a', cancelable: true });
    window.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(false);
    expect(seen).toEqual([]);
  });
});

describe('the program and script forms', () => {
  it('takes the picked program, and asks with a prompt where the dialog cannot open', async () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="app_launch" initial={{ path: '', args: '-x' }} seen={seen} />);
    const prompt = vi.spyOn(window, 'prompt').mockReturnValue('C:\\Tools\\obs.exe');
    fireEvent.click(screen.getByRole('button', { name: 'Browse for file' }));
    await waitFor(() => expect(seen.at(-1)).toEqual({ path: 'C:\\Tools\\obs.exe', args: '-x' }));
    expect(prompt).toHaveBeenCalledWith('Enter the application path:');

    const invoke = vi.fn(async () => '/usr/bin/app');
    withBridge(invoke);
    fireEvent.click(screen.getByRole('button', { name: 'Browse for file' }));
    await waitFor(() => expect(seen.at(-1)).toEqual({ path: '/usr/bin/app', args: '-x' }));
    expect(invoke).toHaveBeenCalledWith('plugin:dialog|open', expect.objectContaining({ directory: false, filters: expect.arrayContaining([{ name: 'Executables', extensions: ['exe', 'bat', 'cmd', 'ps1', 'lnk', 'msi'] }]) }));
    expect(prompt).toHaveBeenCalledTimes(1);

    // Cancelling the dialog changes nothing.
    invoke.mockResolvedValueOnce(null as never);
    const count = seen.length;
    fireEvent.click(screen.getByRole('button', { name: 'Browse for file' }));
    await act(async () => {});
    expect(seen.length).toBe(count);
  });

  it('holds a script to 500 characters and counts them, the shell shown as cmd.exe when missing', () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="script" initial={{ script: '' }} seen={seen} />);
    expect((screen.getByLabelText('Shell') as HTMLSelectElement).value).toBe('cmd.exe');
    const area = screen.getByLabelText('Script') as HTMLTextAreaElement;
    expect(area.maxLength).toBe(500);
    fireEvent.change(area, { target: { value: 'x'.repeat(520) } });
    expect((seen.at(-1)!.script as string).length).toBe(500);
    expect(screen.getByText('500/500')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Shell'), { target: { value: 'bash' } });
    expect(seen.at(-1)).toEqual({ script: 'x'.repeat(500), shell: 'bash' });
  });
});

describe('the folder form', () => {
  it('tests only with a path, opens it through the shell and shows why one could not be opened', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const invoke = vi.fn(async (_command: string, args?: Record<string, unknown>) => {
      if (args?.path !== '/home/me/clips') throw `Cannot open "${String(args?.path)}": not an absolute path`;
      return null;
    });
    withBridge(invoke);
    renderWithStores(<ActionFormHost type="open_folder" initial={{ folderPath: '' }} />);
    const test = screen.getByRole('button', { name: 'Test open folder' }) as HTMLButtonElement;
    expect(test.disabled).toBe(true);
    const path = screen.getByLabelText('Folder path');

    fireEvent.change(path, { target: { value: '/home/me/clips' } });
    expect(test.disabled).toBe(false);
    fireEvent.click(test);
    await waitFor(() => expect(invoke).toHaveBeenCalledWith('plugin:shell|open_folder', { path: '/home/me/clips' }));
    await act(async () => {});
    expect(screen.queryByRole('alert')).toBeNull();
    expect(error).not.toHaveBeenCalled();

    fireEvent.change(path, { target: { value: 'clips' } });
    fireEvent.click(test);
    expect(await screen.findByRole('alert')).toHaveProperty('textContent', 'Could not open the folder: Cannot open "clips": not an absolute path');
    expect(error).toHaveBeenCalledWith('Failed to open folder:', 'Cannot open "clips": not an absolute path');
    // Editing the path takes the old failure away.
    fireEvent.change(path, { target: { value: 'clips2' } });
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('offers no Test outside the shell, which has no means to open a local folder', () => {
    renderWithStores(<ActionFormHost type="open_folder" initial={{ folderPath: '/home/me/clips' }} />);
    expect(screen.queryByRole('button', { name: 'Test open folder' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Browse for folder' })).toBeTruthy();
  });

  it('takes a browsed folder and ignores a dialog that fails', async () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="open_folder" initial={{ folderPath: '' }} seen={seen} />);
    fireEvent.click(screen.getByRole('button', { name: 'Browse for folder' }));
    await act(async () => {});
    expect(seen).toEqual([]);
    withBridge(async () => ['/srv/media']);
    fireEvent.click(screen.getByRole('button', { name: 'Browse for folder' }));
    await waitFor(() => expect(seen).toEqual([{ folderPath: '/srv/media' }]));
  });
});

describe('the text, web and monitor forms', () => {
  it('stores a typed text and its delay as a number', () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="type_text" initial={{ text: '', delayMs: 'junk' }} seen={seen} />);
    expect(screen.getByText('Per-character delay 0 ms')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Text to Inject'), { target: { value: 'héllo 👋\nworld' } });
    fireEvent.change(screen.getByLabelText('Per-character delay 0 ms'), { target: { value: '35' } });
    expect(seen.at(-1)).toEqual({ text: 'héllo 👋\nworld', delayMs: 35 });
    expect(screen.getByText('Per-character delay 35 ms')).toBeTruthy();
  });

  it('hides the webhook body for GET but keeps it stored', () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="webhook" initial={{ url: 'https://x.test/h', method: 'POST', headers: '', body: '{"a":1}' }} seen={seen} />);
    expect(screen.getByLabelText('Body')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Method'), { target: { value: 'GET' } });
    expect(screen.queryByLabelText('Body')).toBeNull();
    expect(seen.at(-1)).toEqual({ url: 'https://x.test/h', method: 'GET', headers: '', body: '{"a":1}' });
    fireEvent.change(screen.getByLabelText('Headers (JSON)'), { target: { value: '{"X":1' } });
    expect(seen.at(-1)!.headers).toBe('{"X":1');
  });

  it('shows POST for a webhook without a method, and the CPU for a monitor without a metric', () => {
    renderWithStores(<ActionFormHost type="webhook" initial={{}} />);
    expect((screen.getByLabelText('Method') as HTMLSelectElement).value).toBe('POST');
    cleanup();
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="system_monitor" initial={{}} seen={seen} />);
    expect(screen.getByText(/Displays live CPU usage percentage/)).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Metric'), { target: { value: 'memory' } });
    expect(seen).toEqual([{ metric: 'memory' }]);
    expect(screen.getByText(/Displays live RAM usage percentage/)).toBeTruthy();
  });
});

describe('navigation', () => {
  it('offers the other pages of the profile, or says to add some', async () => {
    const built = buildStores();
    built.channel.answer('page:list', { success: true, pages: [{ id: 'p1', name: 'Main' }, { id: 'p2', name: '' }, { id: 'p3', name: 'Games' }] });
    built.channel.answer('page:get', ({ pageId }) => ({ success: true, page: { id: pageId, name: 'Main' } }));
    await built.stores.pageStore.loadPages('prof');
    await built.stores.pageStore.setActivePage('p1');
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="navigate_page" initial={{ targetPageId: 'gone' }} seen={seen} />, { with: built });
    const select = screen.getByLabelText('Target Page') as HTMLSelectElement;
    expect([...select.options].map((o) => o.text)).toEqual(['Select a page...', 'Untitled', 'Games']);
    expect(select.value).toBe('');
    fireEvent.change(select, { target: { value: 'p3' } });
    expect(seen).toEqual([{ targetPageId: 'p3' }]);

    cleanup();
    const single = buildStores();
    single.channel.answer('page:list', { success: true, pages: [{ id: 'p1', name: 'Main' }] });
    single.channel.answer('page:get', { success: true, page: { id: 'p1', name: 'Main' } });
    await single.stores.pageStore.loadPages('prof');
    await single.stores.pageStore.setActivePage('p1');
    renderWithStores(<ActionFormHost type="navigate_page" initial={{}} />, { with: single });
    expect(screen.getByText('Add more pages to this profile first.')).toBeTruthy();
  });

  it.each([
    ['navigate_next', 'Navigates to the next page in the profile (by order).'],
    ['navigate_prev', 'Navigates to the previous page in the profile (by order).'],
    ['profile_back', 'Navigates back to the previously active profile. No configuration needed.'],
  ])('%s needs nothing and says what it does', (type, text) => {
    renderWithStores(<ActionFormHost type={type} initial={{}} />);
    expect(screen.getByText(text)).toBeTruthy();
  });
});

describe('switching profiles', () => {
  it("lists the profiles, fetches the chosen one's pages, resets the page on a new profile and drops a late answer", async () => {
    const built = buildStores();
    built.channel.answer('profile:list', {
      success: true,
      profiles: [
        { id: 'a', name: 'Streaming', pages: [] },
        { id: 'b', name: '', pages: [] },
      ],
    });
    await built.stores.profileStore.loadProfiles();
    built.stores.profileStore.setActiveProfile('a');
    const slow = deferred<unknown>();
    built.channel.answer('page:list', ({ profileId }) =>
      profileId === 'a' ? (slow.promise as never) : { success: true, pages: [{ id: 'b1', name: 'Lobby' }, { id: 'b2', name: '' }] },
    );
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="switch_profile" initial={{ profileId: '', pageId: '' }} seen={seen} />, { with: built });
    const profiles = screen.getByLabelText('Select target profile') as HTMLSelectElement;
    expect([...profiles.options].map((o) => o.text)).toEqual(['Select a profile...', 'Streaming (current)', 'Untitled']);
    expect(screen.getByText(/Will land on the default \(first\) page\./)).toBeTruthy();

    fireEvent.change(profiles, { target: { value: 'a' } });
    expect(seen.at(-1)).toEqual({ profileId: 'a', pageId: '' });
    const pages = screen.getByLabelText('Select target page') as HTMLSelectElement;
    expect(pages.disabled).toBe(true);
    expect(pages.options[0].text).toBe('Loading pages...');

    fireEvent.change(profiles, { target: { value: 'b' } });
    await waitFor(() => expect((screen.getByLabelText('Select target page') as HTMLSelectElement).disabled).toBe(false));
    await act(async () => slow.resolve({ success: true, pages: [{ id: 'a1', name: 'Late' }] }));
    expect([...(screen.getByLabelText('Select target page') as HTMLSelectElement).options].map((o) => o.text)).toEqual([
      'Default (first page)',
      'Lobby',
      'Untitled Page',
    ]);
    fireEvent.change(screen.getByLabelText('Select target page'), { target: { value: 'b1' } });
    expect(seen.at(-1)).toEqual({ profileId: 'b', pageId: 'b1' });
    expect(screen.getByText(/Will land on the selected page\./)).toBeTruthy();
    fireEvent.change(profiles, { target: { value: 'a' } });
    expect(seen.at(-1)).toEqual({ profileId: 'a', pageId: '' });
  });

  it('says so when there are no profiles, and when a profile has no pages or its pages fail to load', async () => {
    renderWithStores(<ActionFormHost type="switch_profile" initial={{}} />);
    expect(screen.getByText('No profiles found. Create a profile first.')).toBeTruthy();
    cleanup();
    const built = buildStores();
    built.channel.answer('profile:list', { success: true, profiles: [{ id: 'a', name: 'Only', pages: [] }] });
    built.channel.answer('page:list', { success: false, error: 'Disk gone' });
    await built.stores.profileStore.loadProfiles();
    renderWithStores(<ActionFormHost type="switch_profile" initial={{ profileId: 'a' }} />, { with: built });
    expect(await screen.findByText('No pages in this profile.')).toBeTruthy();
  });
});

describe('the window preset picker', () => {
  const work = { id: 'w', name: 'Work', snapshot: [{ processName: 'a.exe' }, { processName: 'b.exe' }, { processName: 'c.exe' }] };

  it('lists the presets, and creates one under its trimmed name and selects it', async () => {
    const built = buildStores();
    built.channel.answer('window:list-presets', { success: true, presets: [work, { id: 'e', name: 'Empty', snapshot: [] }] });
    built.channel.answer('window:create-preset', ({ name }) => ({ success: true, preset: { id: 'n', name, snapshot: [] } }));
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="window_layout" initial={{ presetId: '' }} seen={seen} />, { with: built });
    expect(screen.getByText('Loading presets...')).toBeTruthy();
    const select = (await screen.findByLabelText('Select window layout preset')) as HTMLSelectElement;
    expect([...select.options].map((o) => o.text)).toEqual(['Select a preset...', 'Work (3 windows)', 'Empty (empty — first press will capture)']);

    fireEvent.click(screen.getByRole('button', { name: 'Create new window layout preset' }));
    const save = screen.getByRole('button', { name: 'Save new preset' }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('New preset name'), { target: { value: '  Work  ' } });
    fireEvent.click(save);
    await waitFor(() => expect(seen).toEqual([{ presetId: 'n' }]));
    expect(built.channel.sent.find((s) => s.event === 'window:create-preset')!.payload).toEqual({ name: 'Work' });
    expect(screen.queryByLabelText('New preset name')).toBeNull();
    expect((screen.getByLabelText('Select window layout preset') as HTMLSelectElement).value).toBe('n');
  });

  it.each([
    ['a refusal without a text', { success: false }, 'Failed to create preset'],
    ['a refusal with its text', { success: false, error: 'Too many presets' }, 'Too many presets'],
  ])('keeps the form open on %s', async (_, ack, message) => {
    const built = buildStores();
    built.channel.answer('window:list-presets', { success: true, presets: [] });
    built.channel.answer('window:create-preset', ack);
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="window_layout" initial={{}} seen={seen} />, { with: built });
    expect(await screen.findByText('No presets yet. Create one below.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Create new window layout preset' }));
    fireEvent.change(screen.getByLabelText('New preset name'), { target: { value: 'Desk' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save new preset' }));
    expect((await screen.findByRole('alert')).textContent).toBe(message);
    expect(screen.getByLabelText('New preset name')).toBeTruthy();
    expect(seen).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: 'Cancel new preset' }));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    ['a refusal without a text', { success: false }, 'Failed to load presets'],
    ['a failed request', { success: false, error: 'Backend busy' }, 'Backend busy'],
  ])('shows a list that failed to load: %s', async (_, ack, message) => {
    const built = buildStores();
    built.channel.answer('window:list-presets', ack);
    renderWithStores(<ActionFormHost type="window_layout" initial={{}} />, { with: built });
    expect((await screen.findByRole('alert')).textContent).toBe(message);
  });
});
