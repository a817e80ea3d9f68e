import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { ActionConfig } from '../../../core/actions/catalog';
import { ActionFormHost } from '../../../test/actionFormHost';
import { buildStores, renderWithStores } from '../../../test/renderWithStores';

afterEach(cleanup);

const options = (label: string | RegExp) => [...(screen.getByLabelText(label) as HTMLSelectElement).options].map((o) => o.text);

function obsConnected(lists: { scenes?: unknown; inputs?: unknown; sources?: unknown; profiles?: unknown; transitions?: unknown }) {
  const built = buildStores();
  built.stores.integrationStatusStore.start();
  built.stores.settingsStore.updateOBSData(lists.scenes, lists.inputs, lists.sources, lists.profiles, lists.transitions);
  built.channel.push('integration:status', { key: 'obs', label: 'OBS Studio', state: 'connected' });
  return built;
}

const input = (inputName: string, inputKind: string) => ({ inputName, inputKind });

describe('the OBS form', () => {
  it('offers the learnt scenes, counts them with the profiles, and clears the source when the scene changes', () => {
    const scenes = Array.from({ length: 12 }, (_, i) => `Scene ${i + 1}`);
    const built = obsConnected({ scenes, sources: { 'Scene 1': [{ sourceName: 'Webcam', inputKind: 'dshow_input' }, { sourceName: 'Title' }] }, profiles: ['A', 'B', 'C'] });
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="obs_action" initial={{ obsCommand: 'toggle_source', sceneName: 'Scene 1', sourceName: 'Webcam' }} seen={seen} />, { with: built });
    expect(screen.getByText('OBS Connected')).toBeTruthy();
    expect(screen.getByText('12 scenes · 3 profiles')).toBeTruthy();
    expect(options('Source')).toEqual(['— Select —', 'Webcam (Camera/Capture)', 'Title']);
    expect((screen.getByLabelText('Source') as HTMLSelectElement).value).toBe('Webcam');

    fireEvent.change(screen.getByLabelText('Scene'), { target: { value: 'Scene 2' } });
    expect(seen.at(-1)).toEqual({ obsCommand: 'toggle_source', sceneName: 'Scene 2', sourceName: '' });
    // A scene without sources: the source is typed.
    expect(screen.getByText('No sources found — type manually')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Source'), { target: { value: 'Overlay' } });
    expect(seen.at(-1)).toEqual({ obsCommand: 'toggle_source', sceneName: 'Scene 2', sourceName: 'Overlay' });
  });

  it('shows the scene count alone with one profile, and the empty choice for a scene no longer listed', () => {
    const built = obsConnected({ scenes: ['Intro', 'Live'], profiles: ['Main'] });
    renderWithStores(<ActionFormHost type="obs_action" initial={{ obsCommand: 'switch_scene', sceneName: 'Gone' }} />, { with: built });
    expect(screen.getByText('2 scenes')).toBeTruthy();
    expect(options('Scene')).toEqual(['— Select —', 'Intro', 'Live']);
    expect((screen.getByLabelText('Scene') as HTMLSelectElement).value).toBe('');
  });

  it('takes free text while not connected and sends the user to the settings', () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="obs_action" initial={{}} seen={seen} />);
    expect(screen.getByText('OBS Not Connected')).toBeTruthy();
    expect(screen.getByText('Connect OBS in Settings to enable dropdowns.')).toBeTruthy();
    expect((screen.getByLabelText('OBS Action') as HTMLSelectElement).value).toBe('switch_scene');
    const scene = screen.getByLabelText('Scene') as HTMLInputElement;
    expect(scene.placeholder).toBe('e.g. "Gaming"');
    fireEvent.change(scene, { target: { value: 'Just Chatting' } });
    expect(seen.at(-1)).toEqual({ sceneName: 'Just Chatting' });
  });

  it.each([
    [
      'only the audio inputs, noted',
      [input('Mic', 'wasapi_input_capture'), input('Alerts', 'browser_source'), input('Logo', 'image_source')],
      ['— Select —', 'Mic (Mic)'],
      true,
    ],
    ['every input when none is audio', [input('Alerts', 'browser_source'), input('Logo', 'image_source')], ['— Select —', 'Alerts (Browser)', 'Logo (Image)'], false],
  ])('mutes %s', (_, inputs, listed, noted) => {
    const built = obsConnected({ inputs });
    renderWithStores(<ActionFormHost type="obs_action" initial={{ obsCommand: 'toggle_mute' }} />, { with: built });
    expect(options(/^Input/)).toEqual(listed);
    expect(screen.queryByText('(audio only)') !== null).toBe(noted);
  });

  it('starts a volume at 100 % with the input cleared, and stores the percent as a number', () => {
    const built = obsConnected({ inputs: [input('Mic', 'wasapi_input_capture'), input('Desk', 'browser_source')] });
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="obs_action" initial={{ obsCommand: 'toggle_mute', inputName: 'Mic' }} seen={seen} />, { with: built });
    fireEvent.change(screen.getByLabelText('OBS Action'), { target: { value: 'set_input_volume' } });
    expect(seen.at(-1)).toEqual({ obsCommand: 'set_input_volume', inputName: '', volumePct: 100 });
    expect(screen.queryByText('(audio only)')).toBeNull();
    fireEvent.change(screen.getByLabelText('Volume — 100%'), { target: { value: '42' } });
    expect(seen.at(-1)).toMatchObject({ volumePct: 42 });
    expect(screen.getByText('Volume — 42%')).toBeTruthy();
  });

  it('lists transitions and profiles, and needs nothing for the streaming commands', () => {
    const built = obsConnected({ scenes: ['Live'], profiles: ['Gaming', 'Podcast'], transitions: ['Fade', 'Cut'] });
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="obs_action" initial={{ obsCommand: 'set_scene_transition' }} seen={seen} />, { with: built });
    expect(options('Transition')).toEqual(['— Select —', 'Fade', 'Cut']);
    fireEvent.change(screen.getByLabelText('OBS Action'), { target: { value: 'switch_profile' } });
    fireEvent.change(screen.getByLabelText('Profile'), { target: { value: 'Podcast' } });
    expect(seen.at(-1)).toEqual({ obsCommand: 'switch_profile', profileName: 'Podcast' });
    fireEvent.change(screen.getByLabelText('OBS Action'), { target: { value: 'save_replay_buffer' } });
    expect(screen.getByText('No configuration required')).toBeTruthy();
    const groups = [...(screen.getByLabelText('OBS Action') as HTMLSelectElement).querySelectorAll('optgroup')].map((g) => g.label);
    expect(groups).toEqual(['Scenes', 'Sources', 'Audio', 'Streaming', 'Recording', 'Replay', 'Virtual Cam', 'Studio', 'Profile']);
  });
});

describe('the Streamer.bot form', () => {
  const actions = [
    { id: 's1', name: 'Scene Intro', group: 'Scenes', enabled: true },
    { id: 'u1', name: 'Loose', enabled: true },
    { id: 'a1', name: 'Raid', group: 'Alerts', enabled: true },
    { id: 'a2', name: 'Old Alert', group: 'Alerts', enabled: false },
  ];

  it('groups the learnt actions, keeps disabled ones out of reach and stores id and name', async () => {
    const built = buildStores();
    built.stores.integrationStatusStore.start();
    built.stores.settingsStore.updateStreamerBotData(actions);
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="streamerbot_action" initial={{ sbCommand: 'run_action', actionId: '', actionName: '' }} seen={seen} />, { with: built });
    await act(async () => built.channel.push('integration:status', { key: 'streamerbot', label: 'Streamer.bot', state: 'connected' }));
    expect(screen.getByText('Streamer.bot Connected')).toBeTruthy();
    expect(screen.getByText('4 actions')).toBeTruthy();
    expect(screen.queryByLabelText('Streamer.bot Action')).toBeNull();
    const select = screen.getByLabelText('Action') as HTMLSelectElement;
    expect([...select.querySelectorAll('optgroup')].map((g) => g.label)).toEqual(['Alerts', 'Scenes', 'Ungrouped']);
    const old = [...select.options].find((o) => o.text === 'Old Alert (disabled)')!;
    expect(old.disabled).toBe(true);

    fireEvent.change(select, { target: { value: 'a1' } });
    expect(seen.at(-1)).toEqual({ sbCommand: 'run_action', actionId: 'a1', actionName: 'Raid' });
    expect(screen.getByText('ID: a1')).toBeTruthy();
  });

  it('takes a name by hand while no actions are known, showing the stored name or else the id', () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="streamerbot_action" initial={{ sbCommand: 'run_action', actionId: 'x-9', actionName: '' }} seen={seen} />);
    expect(screen.getByText('Streamer.bot Not Connected')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Open Settings to connect Streamer.bot' })).toBeTruthy();
    const field = screen.getByLabelText('Action') as HTMLInputElement;
    expect(field.value).toBe('x-9');
    expect(field.placeholder).toBe('Action name or ID');
    fireEvent.change(field, { target: { value: 'Raid' } });
    expect(seen.at(-1)).toEqual({ sbCommand: 'run_action', actionId: '', actionName: 'Raid' });
    expect(screen.queryByText(/^ID: /)).toBeNull();
  });
});
