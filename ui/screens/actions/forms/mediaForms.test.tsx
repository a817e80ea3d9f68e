import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import type { ActionConfig } from '../../../core/actions/catalog';
import { buildStores, renderWithStores, type TestStores } from '../../../test/renderWithStores';
import { ActionConfigForm } from '../ActionConfigForm';

afterEach(cleanup);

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

function started(): TestStores {
  const built = buildStores();
  built.stores.integrationStatusStore.start();
  return built;
}

function show(type: string, initial: ActionConfig = {}, built: TestStores = started()) {
  const seen: ActionConfig[] = [];
  renderWithStores(<Host type={type} initial={initial} seen={seen} />, { with: built });
  return { seen, last: () => seen.at(-1), built };
}

async function setState(built: TestStores, key: string, state: string) {
  await act(async () => built.channel.push('integration:status', { key, label: key, state }));
}

const choose = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });
const type = (label: string | RegExp, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });

describe('the Spotify form', () => {
  it('sets the volume as a number, shown at 50 while none is stored', () => {
    const { last } = show('spotify_action', { spotifyCommand: 'set_volume', volumePct: 'loud' });
    const slider = screen.getByRole('slider') as HTMLInputElement;
    expect(slider.value).toBe('50');
    expect(screen.getByText('Volume — 50%')).toBeTruthy();
    fireEvent.change(slider, { target: { value: '80' } });
    expect(last()).toEqual({ spotifyCommand: 'set_volume', volumePct: 80 });
    expect(screen.getByText('Requires Spotify Premium')).toBeTruthy();
  });

  it('explains how to show the track for "Announce Now Playing"', () => {
    show('spotify_action', { spotifyCommand: 'get_now_playing' });
    expect(screen.getByText('{spotify.state.title} — {spotify.state.artist}')).toBeTruthy();
  });
});

describe('the Discord form', () => {
  const hints = () => screen.queryAllByRole('button', { name: /^Open Settings to/ }).map((b) => b.getAttribute('aria-label'));

  it("shows the hint of the connection the chosen command needs, only while it is missing", async () => {
    const { built } = show('discord_action', { discordCommand: 'send_message' });
    expect(screen.getByText('Webhook Not Configured')).toBeTruthy();
    expect(screen.getByText('Voice Not Connected')).toBeTruthy();
    expect(hints()).toEqual(['Open Settings to configure Discord webhook']);
    choose('Discord Action', 'set_mute');
    expect(hints()).toEqual(['Open Settings to connect Discord Voice']);
    await setState(built, 'discordVoice', 'connected');
    expect(hints()).toEqual([]);
    choose('Discord Action', 'send_announcement');
    expect(hints()).toEqual(['Open Settings to configure Discord webhook']);
    await setState(built, 'discord', 'connected');
    expect(hints()).toEqual([]);
    expect(screen.getByText('Webhook Configured')).toBeTruthy();
  });

  it('marks "On" while `on` is missing and reports the state pressed', () => {
    const { last } = show('discord_action', { discordCommand: 'set_deafen' });
    const on = screen.getByRole('button', { name: 'On' });
    const off = screen.getByRole('button', { name: 'Off' });
    expect([on.getAttribute('aria-pressed'), off.getAttribute('aria-pressed')]).toEqual(['true', 'false']);
    expect(screen.getByRole('group', { name: 'Deafen State' })).toBeTruthy();
    fireEvent.click(off);
    expect(last()).toEqual({ discordCommand: 'set_deafen', on: false });
    expect(off.getAttribute('aria-pressed')).toBe('true');
  });

  it('counts a message up to 2000 characters', () => {
    show('discord_action', { discordCommand: 'send_message' });
    type('Message', 'Live!');
    expect(screen.getByText('5/2000')).toBeTruthy();
  });
});

describe('the Bluesky form', () => {
  it.each<[number, string, boolean]>([
    [0, 'text-gray-500', false],
    [280, 'text-gray-500', false],
    [281, 'text-accent', true],
    [300, 'text-red-400', true],
  ])('a text of %i characters: counter %s, accent border %s', (length, tone, accent) => {
    show('bluesky_action', { text: 'x'.repeat(length) });
    const counter = screen.getByTestId('bluesky-counter');
    expect(counter.textContent).toBe(`${length}/300`);
    expect(counter.className).toContain(tone);
    const box = screen.getByLabelText('Text') as HTMLTextAreaElement;
    expect(box.className.split(' ').includes('border-accent')).toBe(accent);
    expect(box.maxLength).toBe(300);
  });

  it('adds the URL for a post with a link', () => {
    const { last } = show('bluesky_action', {});
    expect(screen.queryByLabelText('URL')).toBeNull();
    choose('Bluesky Action', 'post_with_link');
    expect(last()).toEqual({ blueskyCommand: 'post_with_link', text: '', url: '' });
    type('URL', 'https://example.com/live');
    expect(last()).toMatchObject({ url: 'https://example.com/live' });
  });
});

describe('the Reddit form', () => {
  it('stores the subreddit without white space; the "r/" shown is not part of it', () => {
    const { last } = show('reddit_action', {});
    type('Subreddit', 'r gaming');
    expect(last()).toEqual({ subreddit: 'rgaming' });
    choose('Reddit Action', 'submit_link');
    expect(last()).toEqual({ redditCommand: 'submit_link', subreddit: '', title: '', url: '' });
    expect(screen.getByLabelText('URL')).toBeTruthy();
    expect(screen.queryByLabelText(/^Text/)).toBeNull();
  });
});

describe('the Govee form', () => {
  const devices = [
    { deviceId: 'AA:01', model: 'H6008', deviceName: 'Desk' },
    { deviceId: 'AA:02', model: 'H6199', deviceName: '' },
    { model: 'no id' },
  ];

  async function withDevices(initial: ActionConfig) {
    const built = started();
    built.stores.settingsStore.updateSetting('goveeDevices', devices);
    const shown = show('govee_action', initial, built);
    await setState(built, 'govee', 'connected');
    return shown;
  }

  it('chooses a device with its model and keeps it across command changes', async () => {
    const { last } = await withDevices({ goveeCommand: 'set_color', hexColor: '#ff0000' });
    const options = Array.from((screen.getByLabelText('Device') as HTMLSelectElement).options).map((o) => o.textContent);
    expect(options).toEqual(['— Select device —', 'Desk', 'AA:02']);
    choose('Device', 'AA:02');
    expect(last()).toEqual({ goveeCommand: 'set_color', hexColor: '#ff0000', deviceId: 'AA:02', model: 'H6199' });
    choose('Govee Action', 'set_brightness');
    expect(last()).toEqual({ goveeCommand: 'set_brightness', brightness: 100, hexColor: '#ff0000', deviceId: 'AA:02', model: 'H6199' });
    expect((screen.getByLabelText('Device') as HTMLSelectElement).value).toBe('AA:02');
  });

  it('starts a new command with empty device fields when none was chosen', async () => {
    const { last } = await withDevices({});
    choose('Govee Action', 'set_color_temp');
    expect(last()).toEqual({ goveeCommand: 'set_color_temp', colorTemp: 4000, deviceId: '', model: '' });
    expect((screen.getByLabelText('Color Temperature (K)') as HTMLInputElement).value).toBe('4000');
  });

  it('shows the hint instead of the devices while not connected or without devices, keeping a stored device', async () => {
    const built = started();
    show('govee_action', { deviceId: 'AA:01', model: 'H6008' }, built);
    expect(screen.queryByLabelText('Device')).toBeNull();
    expect(screen.getByText('Connect Govee in Settings to load your devices.')).toBeTruthy();
    await setState(built, 'govee', 'connected');
    expect(screen.getByText('No Govee devices found. Check your API key in Settings.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Open Settings to connect Govee' })).toBeTruthy();
    expect(screen.queryByLabelText('Device')).toBeNull();
  });

  it('binds the colour picker and the text to one colour; the picker shows white for what it cannot read', () => {
    const { last } = show('govee_action', { goveeCommand: 'set_color', hexColor: 'teal' });
    const picker = screen.getByLabelText('Color picker') as HTMLInputElement;
    const text = screen.getByLabelText('Color') as HTMLInputElement;
    expect([picker.value, text.value, text.maxLength]).toEqual(['#ffffff', 'teal', 7]);
    fireEvent.input(picker, { target: { value: '#336699' } });
    expect(last()).toMatchObject({ hexColor: '#336699' });
    expect(text.value).toBe('#336699');
    type('Color', '#ABCDEF');
    expect(picker.value).toBe('#abcdef');
  });
});

describe('the Philips Hue form', () => {
  it('keeps the group typed across command changes and starts each command at its defaults', () => {
    const { last } = show('hue_action', { hueCommand: 'set_scene' });
    type(/^Group ID/, '3');
    type('Scene ID', 'Ab3cDeFgHi1J2K3');
    choose('Hue Action', 'turn_off');
    expect(last()).toEqual({ hueCommand: 'turn_off', groupId: '3', sceneId: 'Ab3cDeFgHi1J2K3' });
    choose('Hue Action', 'set_alert');
    expect(last()).toMatchObject({ hueCommand: 'set_alert', alertType: 'select', groupId: '3' });
    choose('Alert Type', 'lselect');
    expect(last()).toMatchObject({ alertType: 'lselect' });
    choose('Hue Action', 'set_brightness');
    expect((screen.getByRole('slider') as HTMLInputElement).min).toBe('1');
    expect(screen.getByText('Brightness: 100%')).toBeTruthy();
  });
});

describe('the EVE Online form', () => {
  it.each<[string, string, string]>([
    ['set_destination', 'Destination system or station ID', 'destinationId'],
    ['open_market', 'Item type ID', 'typeId'],
    ['open_info', 'Target entity ID', 'targetId'],
  ])('%s keeps its id as the typed text', (command, label, field) => {
    const { last } = show('eve_action', {});
    choose('EVE Online action type', command);
    type(label, '30000142 ');
    expect(last()?.[field]).toBe('30000142 ');
  });
});
