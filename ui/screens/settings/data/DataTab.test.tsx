import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ImportAnalysis } from '../../../../protocol';
import { installBridge, type FakeBridge } from '../../../test/fakeBridge';
import { DataTab } from './DataTab';

const BASE = 'http://backend.test';

interface Sent {
  method: string;
  path: string;
  body: unknown;
}
type Route = (sent: Sent) => Response | Promise<Response>;

let routes: Record<string, Route>;
let sent: Sent[];

const json = (status: number, body: unknown, headers: Record<string, string> = {}) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json', ...headers } });

beforeEach(() => {
  routes = {};
  sent = [];
  vi.stubGlobal('fetch', async (url: string, init: RequestInit = {}) => {
    const u = new URL(url);
    const method = init.method ?? 'GET';
    let body: unknown = init.body;
    if (init.body instanceof FormData) body = Object.fromEntries([...init.body.entries()].map(([k, v]) => [k, typeof v === 'string' ? v : `file:${(v as File).name}`]));
    else if (typeof init.body === 'string') body = JSON.parse(init.body);
    const entry = { method, path: u.pathname + u.search, body };
    sent.push(entry);
    const route = routes[`${method} ${u.pathname}`];
    if (!route) throw new TypeError('Failed to fetch');
    return route(entry);
  });
  URL.createObjectURL = () => 'blob:test/1';
  URL.revokeObjectURL = () => {};
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const analysis = (over: Partial<ImportAnalysis> = {}): ImportAnalysis => ({
  success: true,
  manifest: { vantelVersion: '2.8.3', counts: { profiles: 2, pages: 1, buttons: 0, contentPacks: 1 } },
  conflicts: {
    profiles: [
      { id: 'p1', name: 'Stream', action: 'overwrite' },
      { id: 'p2', name: 'Gaming', action: 'new' },
    ],
    pages: [{ id: 'g1', name: 'Main', action: 'identical' }],
    buttons: [],
    contentPacks: [{ id: 'iconpacks/x', name: 'Icons', action: 'invalid', error: 'e'.repeat(60) }],
  },
  scripts: [],
  ...over,
});

function open() {
  return render(<DataTab backendUrl={BASE} />);
}

async function pickBundle(name = 'backup.zip') {
  const input = document.querySelector('input[type="file"]') as HTMLInputElement;
  const file = new File(['zip'], name, { type: 'application/zip' });
  Object.defineProperty(input, 'files', { value: [file], configurable: true });
  await act(async () => void fireEvent.change(input));
  return input;
}

const importButton = () => screen.getByRole('button', { name: /^Apply import/ });

describe('export', () => {
  it('saves the bundle under the name the backend gives and says so', async () => {
    const clicks: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push(this.download);
    });
    routes['POST /api/export'] = () => new Response('PK', { status: 200, headers: { 'Content-Disposition': 'attachment; filename="backup.zip"' } });
    open();
    fireEvent.click(screen.getByRole('button', { name: 'Export Vantel bundle as a .zip file' }));
    await screen.findByText('Bundle exported successfully.');
    expect(clicks).toEqual(['backup.zip']);
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss notification' }));
    expect(screen.queryByText('Bundle exported successfully.')).toBeNull();
  });

  it.each([
    ['a JSON error', () => json(500, { error: 'Disk full' }), 'Disk full'],
    ['a page of text', () => new Response('<h1>oops</h1>', { status: 502 }), 'Export failed (502)'],
    ['no answer at all', undefined, 'Failed to fetch'],
  ])('shows a failed export with %s', async (_n, route, text) => {
    if (route) routes['POST /api/export'] = route;
    open();
    fireEvent.click(screen.getByRole('button', { name: 'Export Vantel bundle as a .zip file' }));
    expect((await screen.findByRole('status')).textContent).toContain(text);
    expect((screen.getByRole('button', { name: 'Export Vantel bundle as a .zip file' }) as HTMLButtonElement).disabled).toBe(false);
  });
});

describe('import', () => {
  it('shows the analysis, counts the writes and sends only explicit choices', async () => {
    routes['POST /api/import/analyze'] = () => json(200, analysis());
    routes['POST /api/import/apply'] = () => json(200, { success: true, applied: 2, skipped: 1, duplicated: 1, errors: [{ id: 'iconpacks/x', message: 'bad' }] });
    open();
    const input = await pickBundle();
    expect(input.value).toBe('');
    await screen.findByRole('group', { name: 'Import conflict resolution' });
    expect(screen.getByText('Vantel v2.8.3 • 2 profiles, 1 page, 0 buttons, 1 pack')).toBeTruthy();
    expect(importButton().textContent).toContain('Import (2 items)');
    expect(screen.getByText('e'.repeat(40) + '…').getAttribute('title')).toBe('e'.repeat(60));
    // The Pages group has no conflicts and starts folded; the Buttons group is empty.
    expect(within(screen.getByRole('region', { name: 'Pages' })).getByRole('button').getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryByRole('region', { name: 'Buttons' })).toBeNull();

    fireEvent.click(screen.getByLabelText('Skip'));
    expect(importButton().textContent).toContain('Import (1 item)');
    fireEvent.change(screen.getByLabelText('Action for Stream'), { target: { value: 'duplicate' } });
    expect(importButton().getAttribute('aria-label')).toBe('Apply import — will write 2 items');
    fireEvent.click(importButton());
    await screen.findByText('Import complete');
    expect(screen.getByText('Imported 2 items, skipped 1 (already up to date), duplicated 1.')).toBeTruthy();
    expect(screen.getByText('1 item could not be imported:')).toBeTruthy();
    expect(screen.getByText('iconpacks/x: bad')).toBeTruthy();
    expect(sent.at(-1)!.body).toEqual({ file: 'file:backup.zip', mode: 'skip', selections: '{"p1":"duplicate"}', scriptConsent: 'false' });

    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(screen.getByRole('button', { name: 'Select a Vantel bundle .zip file to import' })).toBeTruthy();
  });

  it('asks before overwriting; Cancel has the focus and keeps the choices', async () => {
    routes['POST /api/import/analyze'] = () => json(200, analysis());
    routes['POST /api/import/apply'] = () => json(200, { success: true, applied: 2, skipped: 0, duplicated: 0, errors: [] });
    open();
    await pickBundle();
    await screen.findByRole('group', { name: 'Import conflict resolution' });
    fireEvent.click(screen.getByLabelText('Overwrite'));
    expect(screen.getByText('Overwrite mode will replace existing items with the versions from the bundle.')).toBeTruthy();
    fireEvent.click(importButton());
    const dialog = screen.getByRole('alertdialog');
    expect(within(dialog).getByText('Confirm Overwrite')).toBeTruthy();
    expect(document.activeElement).toBe(within(dialog).getByRole('button', { name: 'Cancel' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(sent.filter((s) => s.path === '/api/import/apply')).toHaveLength(0);

    fireEvent.click(importButton());
    fireEvent.click(screen.getByRole('button', { name: 'Overwrite & Import' }));
    await screen.findByText('Import complete');
    expect(sent.at(-1)!.body).toMatchObject({ mode: 'overwrite', selections: '{}' });
  });

  it('lists the scripts and imports without them when the user refuses', async () => {
    routes['POST /api/import/analyze'] = () => json(200, analysis({ scripts: [{ id: 'b1', buttonName: 'Clean up', script: 'rm -rf ~/tmp' }] }));
    routes['POST /api/import/apply'] = () => json(200, { success: true, applied: 1, skipped: 0, duplicated: 0, errors: [{ id: 'b1', message: 'Not imported' }] });
    open();
    await pickBundle();
    await screen.findByRole('group', { name: 'Import conflict resolution' });
    fireEvent.click(importButton());
    const dialog = screen.getByRole('alertdialog');
    expect(within(dialog).getByText('This bundle contains scripts')).toBeTruthy();
    expect(within(dialog).getByText('rm -rf ~/tmp')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Import without scripts' }));
    await screen.findByText('Import complete');
    expect(sent.at(-1)!.body).toMatchObject({ scriptConsent: 'false' });
  });

  it.each([
    ['413 to the analysis', 'analyze', () => new Response('<html>too big</html>', { status: 413 }), 'File is too large (limit 200 MB). Please choose a smaller bundle.', false],
    ['a refused bundle', 'analyze', () => json(400, { error: 'The bundle is refused: the entry "../x" has a ".." step' }), 'The bundle is refused: the entry "../x" has a ".." step', false],
    ['413 to the apply', 'apply', () => json(413, { error: 'x' }), 'File is too large (limit 200 MB).', true],
    ['a page of text from the apply', 'apply', () => new Response('bad gateway', { status: 502 }), 'Server returned status 502 with non-JSON body.', true],
  ])('shows %s with the right buttons', async (_n, step, route, text, retry) => {
    routes['POST /api/import/analyze'] = step === 'analyze' ? route : () => json(200, analysis());
    if (step === 'apply') routes['POST /api/import/apply'] = route;
    open();
    await pickBundle();
    if (step === 'apply') {
      await screen.findByRole('group', { name: 'Import conflict resolution' });
      fireEvent.click(importButton());
    }
    const alert = await screen.findByRole('alert');
    expect(within(alert).getByText('Import failed')).toBeTruthy();
    expect(within(alert).getByText(text)).toBeTruthy();
    expect(within(alert).queryByRole('button', { name: 'Retry' }) !== null).toBe(retry);
    if (retry) {
      routes['POST /api/import/apply'] = () => json(200, { success: true, applied: 2, skipped: 0, duplicated: 0, errors: [] });
      fireEvent.click(within(alert).getByRole('button', { name: 'Retry' }));
      await screen.findByText('Import complete');
    } else {
      fireEvent.click(within(alert).getByRole('button', { name: 'Cancel' }));
      expect(screen.getByRole('button', { name: 'Export Vantel bundle as a .zip file' })).toBeTruthy();
    }
  });
});

describe('the backup schedule card', () => {
  const openCard = () => {
    open();
    fireEvent.click(screen.getByRole('button', { name: /Schedule Automatic Backups/ }));
  };

  it('creates a schedule after checking the form, then shows the status asked for again', async () => {
    let exists = false;
    routes['GET /api/schedule/status'] = () =>
      json(200, exists ? { success: true, exists: true, frequency: 'WEEKLY', time: '04:30', backupDir: '/home/ava/Backups', keepLast: 12, nextRunTime: 'May 14, 2026, 4:30 AM', lastResult: 0 } : { success: true });
    routes['POST /api/schedule/create'] = () => {
      exists = true;
      return json(200, { success: true });
    };
    openCard();
    const form = await screen.findByRole('form', { name: 'Backup schedule configuration' });
    // Outside the shell Browse is there, as on the repositories card, and says what to do instead.
    fireEvent.click(within(form).getByRole('button', { name: 'Browse for backup folder' }));
    expect(within(form).getByRole('alert').textContent).toBe('Folder picker unavailable here — paste the path instead.');
    const folder = within(form).getByLabelText('Absolute path to backup folder') as HTMLInputElement;
    expect(folder.value).toBe('%USERPROFILE%\\Documents\\Vantel Backups');
    fireEvent.change(folder, { target: { value: 'Backups' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Create backup schedule' }));
    expect(within(form).getByRole('alert').textContent).toBe('Backup folder must be an absolute path (e.g. C:\\Backups or %USERPROFILE%\\...).');
    expect(sent.filter((s) => s.method === 'POST')).toHaveLength(0);

    fireEvent.change(folder, { target: { value: '  /home/ava/Backups ' } });
    fireEvent.change(within(form).getByLabelText('Backup frequency'), { target: { value: 'WEEKLY' } });
    fireEvent.change(within(form).getByLabelText('Backup time in 24-hour format'), { target: { value: '04:30' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Advanced options' }));
    fireEvent.change(within(form).getByLabelText('Number of backups to retain (1–365)'), { target: { value: '12' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Create backup schedule' }));
    await screen.findByText('Vantel Automatic Backup is scheduled');
    expect(sent.find((s) => s.method === 'POST')!.body).toEqual({ frequency: 'WEEKLY', time: '04:30', backupDir: '/home/ava/Backups', keepLast: 12, taskName: 'Vantel Automatic Backup' });
    expect(screen.getByText('Backup scheduled successfully.')).toBeTruthy();
    expect(screen.getByText('Weekly at 04:30')).toBeTruthy();
    expect(screen.getByText('May 14, 2026, 4:30 AM')).toBeTruthy();
    expect(screen.getByText('Success')).toBeTruthy();
    expect(sent.filter((s) => s.path.startsWith('/api/schedule/status?taskName=Vantel%20Automatic%20Backup'))).toHaveLength(2);
  });

  describe('inside the shell, Browse', () => {
    let bridge: FakeBridge;
    beforeEach(() => {
      routes['GET /api/schedule/status'] = () => json(200, { success: true });
      bridge = installBridge();
    });
    afterEach(() => bridge.remove());

    const folderField = async () => {
      openCard();
      const form = await screen.findByRole('form', { name: 'Backup schedule configuration' });
      return within(form).getByLabelText('Absolute path to backup folder') as HTMLInputElement;
    };
    const browse = () => act(async () => void fireEvent.click(screen.getByRole('button', { name: 'Browse for backup folder' })));
    const pickerCalls = () => bridge.calls.filter(([command]) => command === 'plugin:dialog|open').map(([, args]) => args);

    it.each([
      ['a picked folder replaces the field', '/home/ava/Picked', '/home/ava/Picked'],
      ['the first of a list is taken', ['/home/ava/First', '/home/ava/Second'], '/home/ava/First'],
      ['a cancelled picker changes nothing', null, '/home/ava/Backups'],
    ])('%s', async (_name, answer, shown) => {
      bridge.answer('plugin:dialog|open', answer);
      const folder = await folderField();
      fireEvent.change(folder, { target: { value: ' /home/ava/Backups ' } });
      await browse();
      // It starts at the folder typed, since that is an absolute path.
      expect(pickerCalls()).toEqual([{ directory: true, multiple: false, title: 'Select backup folder', defaultPath: '/home/ava/Backups' }]);
      expect(folder.value.trim()).toBe(shown);
    });

    it('starts nowhere in particular from a relative folder, and a failing picker changes nothing', async () => {
      bridge.answer('plugin:dialog|open', () => {
        throw 'dialog unavailable';
      });
      const folder = await folderField();
      fireEvent.change(folder, { target: { value: 'Backups' } });
      await browse();
      expect(pickerCalls()).toEqual([{ directory: true, multiple: false, title: 'Select backup folder' }]);
      expect(folder.value).toBe('Backups');
      expect(screen.queryByRole('alert')).toBeNull();
    });
  });

  it('fetches the status again after an update, so old run times go', async () => {
    let next = 'May 14, 2026, 3:00 AM';
    routes['GET /api/schedule/status'] = () =>
      json(200, { success: true, exists: true, frequency: 'DAILY', time: '03:00', backupDir: 'C:\\B', keepLast: 30, nextRunTime: next, lastResult: 'ENOSPC: no space left' });
    routes['POST /api/schedule/create'] = () => {
      next = 'May 20, 2026, 9:15 PM';
      return json(200, { success: true });
    };
    openCard();
    await screen.findByText('The backup failed: the disk of the backup folder is full.');
    fireEvent.click(screen.getByRole('button', { name: 'Update backup schedule' }));
    const form = screen.getByRole('form', { name: 'Backup schedule configuration' });
    expect((within(form).getByLabelText('Absolute path to backup folder') as HTMLInputElement).value).toBe('C:\\B');
    fireEvent.change(within(form).getByLabelText('Backup time in 24-hour format'), { target: { value: '21:15' } });
    fireEvent.click(within(form).getByRole('button', { name: 'Update backup schedule' }));
    await screen.findByText('May 20, 2026, 9:15 PM');
    expect(screen.queryByText('May 14, 2026, 3:00 AM')).toBeNull();
    expect(screen.getByText('Schedule updated.')).toBeTruthy();
  });

  it('removes the schedule after asking, and shows a failed removal in the manage view', async () => {
    routes['GET /api/schedule/status'] = () => json(200, { success: true, exists: true, frequency: 'MONTHLY', time: '03:00', backupDir: 'C:\\B', keepLast: 30 });
    routes['DELETE /api/schedule/remove'] = () => new Response('nope', { status: 500 });
    openCard();
    fireEvent.click(await screen.findByRole('button', { name: 'Remove backup schedule' }));
    expect(screen.getByText('Remove the scheduled task? This cannot be undone.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Confirm removal of backup schedule' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Remove failed (500).');
    expect(screen.getByText('Monthly at 03:00')).toBeTruthy();
    routes['DELETE /api/schedule/remove'] = () => json(200, { success: true });
    fireEvent.click(screen.getByRole('button', { name: 'Remove backup schedule' }));
    fireEvent.click(screen.getByRole('button', { name: 'Confirm removal of backup schedule' }));
    await screen.findByText('Backup schedule removed.');
    expect(screen.getByRole('form', { name: 'Backup schedule configuration' })).toBeTruthy();
  });

  it.each([
    ['a 500 with a page of text', () => new Response('<html>', { status: 500 }), 'Status check failed (500).'],
    ['no answer', undefined, 'Failed to fetch'],
    ['an answer without success', () => json(200, { exists: true }), 'Status check failed (200).'],
  ])('shows a failed status check with %s and checks again on Retry', async (_n, route, text) => {
    if (route) routes['GET /api/schedule/status'] = route;
    openCard();
    expect((await screen.findByRole('alert')).textContent).toContain(text);
    routes['GET /api/schedule/status'] = () => json(200, { success: true, exists: false });
    fireEvent.click(screen.getByRole('button', { name: 'Retry checking schedule status' }));
    await screen.findByRole('form', { name: 'Backup schedule configuration' });
  });

  it('asks once: closing and opening the card again keeps the view', async () => {
    routes['GET /api/schedule/status'] = () => json(200, { success: true, exists: false });
    openCard();
    await screen.findByRole('form', { name: 'Backup schedule configuration' });
    const header = screen.getByRole('button', { name: /Schedule Automatic Backups/ });
    fireEvent.click(header);
    fireEvent.click(header);
    await waitFor(() => expect(screen.getByRole('form', { name: 'Backup schedule configuration' })).toBeTruthy());
    expect(sent.filter((s) => s.path.startsWith('/api/schedule/status'))).toHaveLength(1);
  });
});
