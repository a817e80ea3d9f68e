import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Profile } from '../../core/records';
import { buildStores, renderWithStores } from '../../test/renderWithStores';
import { ProfilesPage } from './ProfilesPage';

// A screen's first render loads its whole module tree: room for that on a busy machine.
const SCREEN_TEST_MS = 30000;

const STREAM: Profile = { id: 'p1', name: 'Stream', description: 'Main show', pages: ['a', 'b'], created_at: '2026-01-05T15:07:00' };
const GAMES: Profile = { id: 'p2', name: 'Games', pages: [] };

function setup(profiles: Profile[] = [STREAM, GAMES]) {
  const built = buildStores();
  built.channel.answer('profile:list', { success: true, profiles });
  built.channel.answer('profile:create', (data) => ({ success: true, profile: { id: 'new', pages: [], ...data } }));
  built.channel.answer('profile:update', ({ profileId, ...changes }) => ({ success: true, profile: { id: profileId, ...changes } }));
  built.channel.answer('marketplace:get-draft-assets', { success: true, thumbnailDataUrl: null, previewDataUrls: [] });
  built.channel.answer('marketplace:save-draft-assets', { success: true });
  built.channel.answer('content:list', { success: true, data: { screensavers: [] } });
  renderWithStores(<ProfilesPage connectionStatus="connected" />, { with: built });
  return built;
}

const sent = (built: ReturnType<typeof setup>, event: string) => built.channel.sent.filter((s) => s.event === event).map((s) => s.payload);

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the profile list', { timeout: SCREEN_TEST_MS }, () => {
  it('shows a failed load with its error and "Try Again", not as an empty list', async () => {
    const built = buildStores();
    built.channel.answer('profile:list', { success: false, error: 'Records unreadable' });
    renderWithStores(<ProfilesPage connectionStatus="connected" />, { with: built });
    expect(await screen.findByText('Records unreadable')).toBeTruthy();
    expect(screen.queryByText('No profiles yet.')).toBeNull();
    built.channel.answer('profile:list', { success: true, profiles: [STREAM] });
    fireEvent.click(screen.getByRole('button', { name: 'Try Again' }));
    expect(await screen.findByRole('link', { name: 'Open profile Stream' })).toBeTruthy();
    expect(screen.queryByText('Records unreadable')).toBeNull();
  });

  it('says so when there is no profile yet', async () => {
    setup([]);
    expect(await screen.findByText('No profiles yet.')).toBeTruthy();
  });

  it('shows cards with their page count and date, filtered by the search ignoring case', async () => {
    setup();
    const card = await screen.findByRole('link', { name: 'Open profile Stream' });
    expect(card.textContent).toContain('Main show');
    expect(card.textContent).toContain('Pages 2');
    expect(card.textContent).toContain('Created Jan 5, 2026, 3:07 PM');
    fireEvent.change(screen.getByLabelText('Search profiles'), { target: { value: 'GAM' } });
    expect(screen.queryByRole('link', { name: 'Open profile Stream' })).toBeNull();
    expect(screen.getByRole('link', { name: 'Open profile Games' })).toBeTruthy();
  });

  it('deletes a profile only once confirmed', async () => {
    const built = setup();
    built.channel.answer('profile:delete', { success: true });
    const card = await screen.findByRole('link', { name: 'Open profile Games' });
    fireEvent.click(within(card).getByRole('button', { name: 'Delete profile' }));
    expect(screen.getByText('Delete "Games"? This will also delete all its pages.')).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Delete' })));
    expect(sent(built, 'profile:delete')).toEqual([{ profileId: 'p2' }]);
    expect(screen.queryByRole('link', { name: 'Open profile Games' })).toBeNull();
  });

  it('publishes a profile through the dialog it is handed, without opening the profile', async () => {
    const built = buildStores();
    built.channel.answer('profile:list', { success: true, profiles: [STREAM, GAMES] });
    const Publish = ({ profile, onClose }: { isOpen: boolean; onClose(): void; profile: Profile }) => (
      <div role="dialog" aria-label={`Publishing ${profile.name}`}>
        <button type="button" onClick={onClose}>
          Close
        </button>
      </div>
    );
    renderWithStores(<ProfilesPage connectionStatus="connected" publishDialog={Publish} />, { with: built, route: '/profiles' });
    const card = await screen.findByRole('link', { name: 'Open profile Games' });
    fireEvent.click(within(card).getByRole('button', { name: 'Publish to Marketplace' }));
    expect(screen.getByRole('dialog', { name: 'Publishing Games' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    // Without a dialog to hand, the cards offer no publishing.
    cleanup();
    setup();
    const plain = await screen.findByRole('link', { name: 'Open profile Games' });
    expect(within(plain).queryByRole('button', { name: 'Publish to Marketplace' })).toBeNull();
  });
});

describe('the profile form', { timeout: SCREEN_TEST_MS }, () => {
  async function openCreate() {
    await screen.findByRole('link', { name: 'Open profile Stream' });
    fireEvent.click(screen.getByRole('button', { name: /Create Profile/ }));
    return screen.getByRole('dialog', { name: 'Create Profile' });
  }

  it('creates a profile with its marketplace details and saves its images', async () => {
    const built = setup();
    const dialog = await openCreate();
    fireEvent.change(within(dialog).getByPlaceholderText('My Profile'), { target: { value: '  Night Show ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: /Marketplace details/ }));
    fireEvent.change(within(dialog).getByRole('spinbutton'), { target: { value: '4.99' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Music' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Gaming' }));
    fireEvent.change(within(dialog).getByPlaceholderText('obs, streaming (comma-separated)'), { target: { value: 'obs, , live ' } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Create' })));
    expect(sent(built, 'profile:create')).toEqual([
      {
        name: 'Night Show',
        description: '',
        screensaverEnabled: null,
        screensaverIdleTimeoutMinutes: null,
        screensaverAssetId: null,
        marketplace: { priceCents: 499, categories: ['Music', 'Gaming'], tags: ['obs', 'live'], ageRestricted: false },
      },
    ]);
    expect(sent(built, 'marketplace:save-draft-assets')).toEqual([{ profileId: 'new', thumbnailDataUrl: null, previewDataUrls: [] }]);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('shows a failed save of the images and keeps them, and a second save changes the created profile', async () => {
    const built = setup();
    built.channel.answer('marketplace:save-draft-assets', { success: false, error: 'The thumbnail must be an image data URL' });
    const dialog = await openCreate();
    fireEvent.change(within(dialog).getByPlaceholderText('My Profile'), { target: { value: 'Night Show' } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Create' })));
    const edit = screen.getByRole('dialog', { name: 'Edit Profile' });
    expect(within(edit).getByRole('alert').textContent).toBe(
      'The profile was saved, but its marketplace images were not: The thumbnail must be an image data URL',
    );
    built.channel.answer('marketplace:save-draft-assets', { success: true });
    await act(async () => fireEvent.click(within(edit).getByRole('button', { name: 'Save' })));
    expect(sent(built, 'profile:create')).toHaveLength(1);
    expect(sent(built, 'profile:update')).toEqual([expect.objectContaining({ profileId: 'new', name: 'Night Show' })]);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('stays open with its input when the profile cannot be saved', async () => {
    const built = setup();
    built.channel.answer('profile:create', { success: false, error: 'Profile name is required' });
    const dialog = await openCreate();
    fireEvent.change(within(dialog).getByPlaceholderText('My Profile'), { target: { value: 'X' } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Create' })));
    expect(screen.getByRole('dialog', { name: 'Create Profile' })).toBeTruthy();
    expect((within(dialog).getByPlaceholderText('My Profile') as HTMLInputElement).value).toBe('X');
    // The reason shows in the dialog, in front of the list that shows it too.
    expect(within(dialog).getByRole('alert').textContent).toBe('Profile name is required');
    expect(sent(built, 'marketplace:save-draft-assets')).toEqual([]);
    expect(console.error).toHaveBeenCalledWith('Error submitting profile:', expect.any(Error));
    // Sent again, it goes through and the dialog closes.
    built.channel.answer('profile:create', (data) => ({ success: true, profile: { id: 'new', pages: [], ...data } }));
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Create' })));
    expect(sent(built, 'profile:create').map((p) => p.name)).toEqual(['X', 'X']);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    ['a name', 'My Profile', 100],
    ['a description', 'Optional description...', 500],
  ])('says how long %s may be and sends none longer, without cutting it', async (_, placeholder, max) => {
    const built = setup();
    const dialog = await openCreate();
    fireEvent.change(within(dialog).getByPlaceholderText('My Profile'), { target: { value: 'Night Show' } });
    const field = within(dialog).getByPlaceholderText(placeholder) as HTMLInputElement;
    const create = within(dialog).getByRole('button', { name: 'Create' }) as HTMLButtonElement;
    expect(within(dialog).getByText(`Up to ${max} characters.`)).toBeTruthy();
    fireEvent.change(field, { target: { value: '🎮'.repeat(max) } });
    expect(create.disabled).toBe(false);
    fireEvent.change(field, { target: { value: 'x'.repeat(5000) } });
    expect(within(dialog).getByRole('alert').textContent).toBe(`Up to ${max} characters: this has 5000.`);
    expect(field.value).toHaveLength(5000);
    expect(field.getAttribute('aria-invalid')).toBe('true');
    expect(create.disabled).toBe(true);
    await act(async () => fireEvent.submit(create.closest('form')!));
    expect(sent(built, 'profile:create')).toEqual([]);
  });

  it('opens a profile without a screensaver on "Disable for this profile" and reads its saved images', async () => {
    const built = setup([{ ...STREAM, screensaverEnabled: false, marketplace: { priceCents: 250, categories: [], tags: ['obs'], ageRestricted: true } }]);
    built.channel.answer('marketplace:get-draft-assets', { success: true, thumbnailDataUrl: 'data:image/png;base64,AA', previewDataUrls: [] });
    const card = await screen.findByRole('link', { name: 'Open profile Stream' });
    fireEvent.click(within(card).getByRole('button', { name: 'Edit profile' }));
    const dialog = screen.getByRole('dialog', { name: 'Edit Profile' });
    expect((within(dialog).getByLabelText('Disable for this profile') as HTMLInputElement).checked).toBe(true);
    expect(await within(dialog).findByAltText('Thumbnail')).toBeTruthy();
    expect((within(dialog).getByRole('spinbutton') as HTMLInputElement).value).toBe('2.50');
    expect((within(dialog).getByRole('checkbox') as HTMLInputElement).checked).toBe(true);
    fireEvent.click(within(dialog).getByLabelText('Override for this profile'));
    expect(within(dialog).getByRole('radiogroup', { name: 'Profile idle timeout' })).toBeTruthy();
    expect(await within(dialog).findByText(/No screensavers installed\./)).toBeTruthy();
    expect(sent(built, 'content:list')).toEqual([{ type: 'screensavers' }]);
  });

  it('saves triggers at once and puts the list back when the save fails', async () => {
    const built = setup([{ ...STREAM, triggers: [{ type: 'process', processName: 'obs64.exe', onExit: 'none' }] }]);
    const card = await screen.findByRole('link', { name: 'Open profile Stream' });
    fireEvent.click(within(card).getByRole('button', { name: 'Edit profile' }));
    const dialog = screen.getByRole('dialog', { name: 'Edit Profile' });
    fireEvent.click(within(dialog).getByRole('button', { name: /Auto-Activate/ }));
    expect(within(dialog).getByText('1 trigger')).toBeTruthy();
    expect(within(dialog).getByText('Keep this profile active')).toBeTruthy();

    fireEvent.click(within(dialog).getByRole('button', { name: 'Add trigger' }));
    const name = within(dialog).getByPlaceholderText('e.g. EliteDangerous64.exe');
    fireEvent.change(name, { target: { value: '   ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Add' }));
    expect(within(dialog).getByText('Process name is required.')).toBeTruthy();
    fireEvent.change(name, { target: { value: ' EliteDangerous64.exe ' } });
    expect(within(dialog).queryByText('Process name is required.')).toBeNull();
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Add' })));
    expect(sent(built, 'profile:update')).toEqual([
      {
        profileId: 'p1',
        triggers: [
          { type: 'process', processName: 'obs64.exe', onExit: 'none' },
          { type: 'process', processName: 'EliteDangerous64.exe', onExit: 'back' },
        ],
      },
    ]);
    expect(within(dialog).getByText('2 triggers')).toBeTruthy();

    built.channel.answer('profile:update', { success: false });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Remove trigger for obs64.exe' })));
    expect(within(dialog).getByRole('alert').textContent).toBe('Failed to save trigger. Please try again.');
    expect(within(dialog).getByText('obs64.exe')).toBeTruthy();
    expect(within(dialog).getByText('2 triggers')).toBeTruthy();

    // Cancel keeps what was saved; the section opens again as it was left.
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    fireEvent.click(within(card).getByRole('button', { name: 'Edit profile' }));
    expect(within(screen.getByRole('dialog', { name: 'Edit Profile' })).getByRole('button', { name: 'Add trigger' })).toBeTruthy();
  });
});

describe('profiles that arrive malformed', { timeout: SCREEN_TEST_MS }, () => {
  it('draws every profile it can, one whose fields are of another kind as a card without them', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const odd = { id: 'p3', name: { en: 'Odd' }, description: 5, created_at: 7, pages: 'abc', pageGroups: 'x' };
    setup(['x', null, { id: '' }, odd, STREAM] as unknown as Profile[]);
    expect(await screen.findByRole('link', { name: 'Open profile Stream' })).toBeTruthy();
    const nameless = screen.getByRole('link', { name: 'Open profile' });
    expect(nameless.textContent).toContain('Pages 0');
    expect(nameless.textContent).not.toContain('Created');
    const cards = () => screen.getAllByRole('link', { name: /^Open profile/ }).map((l) => l.getAttribute('aria-label'));
    expect(cards()).toEqual(['Open profile', 'Open profile Stream']);
    fireEvent.change(screen.getByLabelText('Search profiles'), { target: { value: 'str' } });
    expect(cards()).toEqual(['Open profile Stream']);
  });
});
