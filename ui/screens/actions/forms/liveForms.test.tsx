import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ActionConfig } from '../../../core/actions/catalog';
import { deferred } from '../../../test/fakeChannel';
import { buildStores, renderWithStores, type TestStores } from '../../../test/renderWithStores';
import { ActionConfigForm } from '../ActionConfigForm';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

// The real dispatcher over one form, keeping what it stores as the editor does.
function Host({ type, initial, seen }: { type: string; initial: ActionConfig; seen: ActionConfig[] }) {
  const [config, setConfig] = useState<ActionConfig>(initial);
  return (
    <ActionConfigForm
      actionType={type}
      actionConfig={config}
      onChange={(next) => {
        seen.push(next);
        setConfig(next);
      }}
    />
  );
}

function show(type: string, initial: ActionConfig = {}, built: TestStores = buildStores()) {
  const seen: ActionConfig[] = [];
  renderWithStores(<Host type={type} initial={initial} seen={seen} />, { with: built });
  return { seen, last: () => seen.at(-1), built };
}

async function connect(built: TestStores, key: string, state = 'connected') {
  await act(async () => built.channel.push('integration:status', { key, label: key, state }));
}

function started(): TestStores {
  const built = buildStores();
  built.stores.integrationStatusStore.start();
  return built;
}

const choose = (caption: string, value: string) => fireEvent.change(screen.getByLabelText(caption), { target: { value } });
const type = (label: string | RegExp, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });

describe('the live-platform forms', () => {
  it.each<[string, string, string, string, string]>([
    ['Twitch chat', 'twitch_action', 'send_chat_message', 'Message', '/500'],
    ['Kick chat', 'kick_action', 'send_chat_message', 'Message', '/500'],
    ['Trovo chat', 'trovo_action', 'send_chat_message', 'Message', '/500'],
    ['YouTube live chat', 'youtube_action', 'send_live_chat', 'Message', '/200'],
  ])('%s: the counter appears once the message has text', (_, actionType, command, label, limit) => {
    show(actionType, { [`${actionType.split('_')[0]}Command`]: command });
    expect(screen.queryByText(new RegExp(limit))).toBeNull();
    type(label, 'Hello');
    expect(screen.getByText(`5${limit}`)).toBeTruthy();
    const max = Number(limit.slice(1));
    expect((screen.getByLabelText(label) as HTMLTextAreaElement).maxLength).toBe(max);
  });

  // Choosing the command stores it with its parameters' defaults; the fields of other commands stay.
  it.each<[string, string, string, string, ActionConfig]>([
    ['Kick timeout', 'kick_action', 'Kick Action', 'timeout_user', { kickCommand: 'timeout_user', userId: '', durationMinutes: 10, reason: '', message: 'hi' }],
    ['YouTube timeout', 'youtube_action', 'YouTube Action', 'timeout_user', { youtubeCommand: 'timeout_user', userChannelId: '', durationSeconds: 600, message: 'hi' }],
    ['YouTube ad break', 'youtube_action', 'YouTube Action', 'insert_ad_break', { youtubeCommand: 'insert_ad_break', durationSeconds: 30, message: 'hi' }],
    ['Twitch poll', 'twitch_action', 'Twitch Action', 'create_poll', { twitchCommand: 'create_poll', title: '', choices: '', durationSeconds: 60, message: 'hi' }],
    ['Twitch clip', 'twitch_action', 'Twitch Action', 'create_clip', { twitchCommand: 'create_clip', message: 'hi' }],
    ['Trovo category', 'trovo_action', 'Trovo Action', 'update_category', { trovoCommand: 'update_category', categoryId: '', categoryName: '', message: 'hi' }],
  ])('%s', (_, actionType, caption, command, stored) => {
    const { last } = show(actionType, { message: 'hi' });
    choose(caption, command);
    expect(last()).toEqual(stored);
  });

  it('stores a Twitch shoutout target in lower case without white space, and a commercial length as a number', () => {
    const { last } = show('twitch_action', { twitchCommand: 'shoutout' });
    type('Target Username', 'Some User');
    expect(last()).toMatchObject({ toUserLogin: 'someuser' });
    expect((screen.getByLabelText('Target Username') as HTMLInputElement).value).toBe('someuser');
    choose('Twitch Action', 'start_commercial');
    type('Length', '90');
    expect(last()).toMatchObject({ twitchCommand: 'start_commercial', length: 90 });
    expect(screen.getByRole('option', { name: '180 seconds' })).toBeTruthy();
  });

  it('stores a cleared number as 0, shown once the field is left', () => {
    const { last } = show('twitch_action', { twitchCommand: 'create_poll', durationSeconds: 120 });
    const field = () => screen.getByLabelText('Duration (seconds)') as HTMLInputElement;
    expect(field().value).toBe('120');
    fireEvent.focus(field());
    fireEvent.change(field(), { target: { value: '' } });
    expect(last()).toEqual({ twitchCommand: 'create_poll', durationSeconds: 0 });
    // Still empty while it is being typed into.
    expect(field().value).toBe('');
    fireEvent.blur(field());
    expect(field().value).toBe('0');
    fireEvent.change(field(), { target: { value: '45' } });
    expect(last()).toEqual({ twitchCommand: 'create_poll', durationSeconds: 45 });
    cleanup();
    const kick = show('kick_action', { kickCommand: 'timeout_user' });
    // Shown at its default while missing.
    expect((screen.getByLabelText('Duration (minutes)') as HTMLInputElement).value).toBe('10');
    fireEvent.change(screen.getByLabelText('Duration (minutes)'), { target: { value: '' } });
    expect(kick.last()).toEqual({ kickCommand: 'timeout_user', durationMinutes: 0 });
  });

  it('shows the moderation notice and the destructive box under every Kick moderation command', () => {
    show('kick_action', { kickCommand: 'ban_user' });
    expect(screen.getByLabelText('User ID')).toBeTruthy();
    expect(screen.getByLabelText(/Reason/)).toBeTruthy();
    expect(screen.getByText(/Requires moderation permission/)).toBeTruthy();
    expect(within(screen.getByRole('note')).getByText('Destructive Action')).toBeTruthy();
    expect(screen.getByText('This permanently bans the user from your channel until you unban them.')).toBeTruthy();
  });

  it('ticks "Send as bot account" only when asBot is true, and reports it', () => {
    const { last } = show('kick_action', { kickCommand: 'send_chat_message', asBot: 'yes' });
    const box = screen.getByLabelText('Send as bot account (instead of your user)') as HTMLInputElement;
    expect(box.checked).toBe(false);
    fireEvent.click(box);
    expect(last()).toMatchObject({ asBot: true });
  });

  it('fills the Trovo chat command from a preset', () => {
    const { last } = show('trovo_action', { trovoCommand: 'chat_command', command: 'slow 30' });
    fireEvent.click(screen.getByRole('button', { name: 'Preset: Ban' }));
    expect(last()).toMatchObject({ command: 'ban username' });
    expect((screen.getByLabelText('Trovo chat command') as HTMLInputElement).value).toBe('ban username');
  });
});

describe('the Kick and Trovo category search', () => {
  const categories = (query: string) =>
    ['Minecraft', 'Minecraft Dungeons', 'Just Chatting'].filter((n) => n.toLowerCase().includes(query)).map((name, i) => ({ id: `c${i}`, name }));

  it('says to connect and searches nothing while the platform is not connected', async () => {
    const built = started();
    built.channel.answer('kick:categories:search', ({ query }) => ({ success: true, categories: categories(query) }));
    show('kick_action', { kickCommand: 'update_category' }, built);
    fireEvent.focus(screen.getByRole('combobox', { name: 'Search Kick categories' }));
    expect(screen.getByText('Connect Kick in Settings to search categories')).toBeTruthy();
    expect(built.channel.sentEvents()).not.toContain('kick:categories:search');
  });

  it('lists the usual categories once connected, sends one search 300 ms after typing, and keeps a choice', async () => {
    vi.useFakeTimers();
    const built = started();
    built.channel.answer('trovo:categories:search', ({ query }) => ({ success: true, categories: categories(query) }));
    const { last } = show('trovo_action', { trovoCommand: 'update_category' }, built);
    await connect(built, 'trovo');
    const searches = () => built.channel.sent.filter((s) => s.event === 'trovo:categories:search').map((s) => s.payload.query);
    expect(searches()).toEqual(['']);
    const input = screen.getByRole('combobox', { name: 'Search Trovo categories' });
    fireEvent.focus(input);
    const list = screen.getByRole('listbox', { name: 'Trovo categories' });
    expect(within(list).getAllByRole('option').map((o) => o.textContent)).toEqual(['Minecraftc0', 'Minecraft Dungeonsc1', 'Just Chattingc2']);

    for (const text of ['m', 'mi', 'mine', 'minecraft']) fireEvent.change(input, { target: { value: text } });
    await act(async () => vi.advanceTimersByTimeAsync(299));
    expect(searches()).toEqual(['']);
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(searches()).toEqual(['', 'minecraft']);
    fireEvent.change(input, { target: { value: 'minecraft ' } });
    await act(async () => vi.advanceTimersByTimeAsync(300));
    expect(searches()).toEqual(['', 'minecraft']);

    fireEvent.mouseDown(screen.getByRole('option', { name: /Minecraft Dungeons/ }));
    expect(last()).toEqual({ trovoCommand: 'update_category', categoryId: 'c1', categoryName: 'Minecraft Dungeons' });
    expect(screen.getByText('Selected: Minecraft Dungeons')).toBeTruthy();
    expect(screen.queryByRole('listbox')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Clear selected category' }));
    expect(last()).toEqual({ trovoCommand: 'update_category', categoryId: '', categoryName: '' });
    expect(screen.queryByText(/Selected:/)).toBeNull();
    expect((input as HTMLInputElement).value).toBe('');
    expect(screen.getByRole('listbox', { name: 'Trovo categories' })).toBeTruthy();
  });

  it('says "No results" for a query that finds nothing, shows a failure in its place, and closes after the field loses focus', async () => {
    vi.useFakeTimers();
    const built = started();
    let fail = false;
    built.channel.answer('kick:categories:search', ({ query }) => (fail ? { success: false } : { success: true, categories: categories(query) }));
    show('kick_action', { kickCommand: 'update_category', categoryId: '99' }, built);
    // A stored category without a name shows its id.
    expect(screen.getByText('Selected: 99')).toBeTruthy();
    await connect(built, 'kick');
    const input = screen.getByRole('combobox', { name: 'Search Kick categories' });
    fireEvent.change(input, { target: { value: 'zzz' } });
    await act(async () => vi.advanceTimersByTimeAsync(300));
    expect(screen.getByText('No results')).toBeTruthy();
    fail = true;
    fireEvent.change(input, { target: { value: 'zz' } });
    await act(async () => vi.advanceTimersByTimeAsync(300));
    expect(screen.getByText('Search failed')).toBeTruthy();
    fireEvent.blur(input);
    await act(async () => vi.advanceTimersByTimeAsync(149));
    expect(screen.getByRole('listbox')).toBeTruthy();
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(screen.queryByRole('listbox')).toBeNull();
  });
});

describe('the YouTube category picker', () => {
  const YT = [
    { id: '20', name: 'Gaming' },
    { id: '10', name: 'Music' },
  ];

  it('loads the categories when YouTube is connected and stores the chosen one with its name', async () => {
    const built = started();
    const answer = deferred<Record<string, unknown>>();
    built.channel.answer('youtube:categories:fetch', () => answer.promise);
    const { last } = show('youtube_action', { youtubeCommand: 'update_category' }, built);
    expect(screen.getByText('Connect YouTube in Settings to load categories')).toBeTruthy();
    await connect(built, 'youtube');
    expect(screen.getByText('Loading categories...')).toBeTruthy();
    await act(async () => answer.resolve({ success: true, categories: YT }));
    choose('Category', '10');
    expect(last()).toEqual({ youtubeCommand: 'update_category', categoryId: '10', categoryName: 'Music' });
    expect(screen.getByText('Live stream must be active')).toBeTruthy();
  });

  it.each<[string, Record<string, unknown> | Error, string]>([
    ['an answer without success', { success: false }, 'Failed to load categories'],
    ['a refusal with its text', { success: false, error: 'YouTube is not connected' }, 'YouTube is not connected'],
    ['a failed request', new Error("Command 'youtube:categories:fetch' timed out"), "Command 'youtube:categories:fetch' timed out"],
  ])('shows why the list failed: %s', async (_, outcome, text) => {
    const built = started();
    built.channel.answer('youtube:categories:fetch', async () => {
      if (outcome instanceof Error) throw outcome;
      return outcome;
    });
    show('youtube_action', { youtubeCommand: 'update_category' }, built);
    await connect(built, 'youtube');
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.queryByLabelText('Category')).toBeNull();
  });

  it('drops the answer of a fetch it stopped waiting for, and shows a stored category the list lacks as it was saved', async () => {
    const built = started();
    const answers = [deferred<Record<string, unknown>>(), deferred<Record<string, unknown>>()];
    let n = 0;
    built.channel.answer('youtube:categories:fetch', () => answers[n++].promise);
    show('youtube_action', { youtubeCommand: 'update_category', categoryId: '1', categoryName: 'Film & Animation' }, built);
    await connect(built, 'youtube');
    await connect(built, 'youtube', 'disconnected');
    await connect(built, 'youtube');
    await act(async () => answers[1].resolve({ success: true, categories: YT }));
    await act(async () => answers[0].resolve({ success: false, error: 'stale' }));
    expect(screen.queryByText('stale')).toBeNull();
    const select = screen.getByLabelText('Category') as HTMLSelectElement;
    expect(select.selectedOptions[0].textContent).toBe('Film & Animation');
  });
});
