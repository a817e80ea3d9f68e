// Applying an icon to a button over a scripted backend: how the backend's answer to
// "page:updateButton" reaches the user.
import { cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { buildStores, renderWithStores } from '../../test/renderWithStores';
import { IconsPage } from './IconsPage';

// A screen's first render loads its whole module tree: room for that on a busy machine.
const SCREEN_TEST_MS = 30000;

const PACK = { id: 'pk1', name: 'Stream Icons', type: 'iconpacks', source: 'local-upload', assetPaths: ['iconpacks/pk1/mic.png'] };
const MUTE = { id: 'pl-mute', button: { id: 'b1', name: 'Mute', color: '#3366CC', action: 'key_binding' } };

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('applying an icon to a button', { timeout: SCREEN_TEST_MS }, () => {
  it.each([
    ['an answer without success', { success: false }, 'Failed to apply: The backend did not apply it'],
    ['a refusal with its reason', { success: false, error: 'Page not found' }, 'Failed to apply: Page not found'],
    ['success', { success: true }, null],
  ])('%s: %s', async (_case, ack, failure) => {
    const built = buildStores();
    built.channel.answer('profile:list', { success: true, profiles: [{ id: 'p1', name: 'Streaming', pages: ['pg1'] }] });
    built.channel.answer('content:list', { success: true, data: { iconpacks: [PACK] } });
    built.channel.answer('page:list', { success: true, pages: [{ id: 'pg1', name: 'Main' }] });
    built.channel.answer('page:get', { success: true, page: { id: 'pg1', name: 'Main', buttons: [MUTE] } });
    built.channel.answer('page:updateButton', ack as never);
    await built.stores.profileStore.loadProfiles();
    renderWithStores(<IconsPage connectionStatus="connected" />, { with: built });

    fireEvent.click(await screen.findByRole('button', { name: 'Open Stream Icons' }));
    fireEvent.click(screen.getByRole('button', { name: 'Apply icon mic.png to a button' }));
    const dialog = screen.getByRole('dialog', { name: 'Apply icon to button' });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Streaming' }));
    fireEvent.click(await within(dialog).findByRole('button', { name: 'Main' }));
    const mute = await within(dialog).findByRole('button', { name: 'Mute' });
    fireEvent.click(mute);

    await vi.waitFor(() => expect(mute.hasAttribute('disabled')).toBe(false));
    expect(built.channel.sent.filter((s) => s.event === 'page:updateButton').map((s) => s.payload)).toEqual([
      { pageId: 'pg1', placementId: 'pl-mute', button: { ...MUTE.button, background: { type: 'image', value: expect.stringMatching(/iconpacks\/pk1\/mic\.png$/) } } },
    ]);
    expect(within(dialog).queryByRole('alert')?.textContent ?? null).toBe(failure);
    // Only an applied placement is marked, in amber with a check.
    expect(mute.className.includes('text-amber-300')).toBe(failure === null);
    expect(mute.querySelector('svg') !== null).toBe(failure === null);
  });
});
