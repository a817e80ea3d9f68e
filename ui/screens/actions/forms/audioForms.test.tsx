import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ActionConfig } from '../../../core/actions/catalog';
import { ActionFormHost } from '../../../test/actionFormHost';
import { buildStores, renderWithStores } from '../../../test/renderWithStores';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const previews = (built: ReturnType<typeof buildStores>) => built.channel.sent.filter((s) => s.event === 'command:execute').map((s) => s.payload);

function connected(key: string) {
  const built = buildStores();
  built.stores.integrationStatusStore.start();
  built.channel.push('integration:status', { key, label: key, state: 'connected' });
  return built;
}

describe('system audio and the microphone', () => {
  it('groups the keys, shows volume mute when none is stored and reports the whole configuration', () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="system_audio" initial={{}} seen={seen} />);
    const select = screen.getByLabelText('Audio Command') as HTMLSelectElement;
    expect(select.value).toBe('volume_mute');
    expect([...select.querySelectorAll('optgroup')].map((g) => [g.label, [...g.querySelectorAll('option')].map((o) => o.text)])).toEqual([
      ['Volume', ['Volume Up', 'Volume Down', 'Volume Mute/Unmute']],
      ['Media', ['Play / Pause', 'Next Track', 'Previous Track', 'Stop']],
    ]);
    fireEvent.change(select, { target: { value: 'media_next' } });
    expect(seen).toEqual([{ audioCommand: 'media_next' }]);
  });

  it('needs nothing for the microphone', () => {
    renderWithStores(<ActionFormHost type="mic_mute" initial={{ micCommand: 'toggle' }} />);
    expect(screen.getByText('Toggles your default microphone mute on/off when pressed.')).toBeTruthy();
    expect(screen.queryByRole('combobox')).toBeNull();
  });
});

describe('the audio level', () => {
  it('previews only the last value of a quick drag, 50 ms after it, whatever is connected', async () => {
    vi.useFakeTimers();
    const built = buildStores();
    built.channel.answer('command:execute', { success: false, error: 'not connected' });
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="set_audio_level" initial={{ target: { kind: 'system_master' }, value: 0.2 }} seen={seen} />, { with: built });
    const slider = () => screen.getByLabelText(/^Set audio level to \d+ percent$/);
    expect(slider().getAttribute('aria-label')).toBe('Set audio level to 20 percent');
    for (const value of ['35', '60', '80']) {
      fireEvent.change(slider(), { target: { value } });
      await act(async () => vi.advanceTimersByTime(10));
    }
    expect(previews(built)).toEqual([]);
    await act(async () => vi.advanceTimersByTime(50));
    expect(previews(built)).toEqual([{ action: 'set_audio_level', actionConfig: { target: { kind: 'system_master' }, value: 0.8 } }]);
    expect(seen.at(-1)).toEqual({ target: { kind: 'system_master' }, value: 0.8 });
    expect(screen.getByText('Value — 80%')).toBeTruthy();
    // The failed preview changed nothing.
    await act(async () => vi.advanceTimersByTime(100));
    expect(screen.getByText('Value — 80%')).toBeTruthy();
  });

  it('a preview still goes out when the form is replaced mid-drag', async () => {
    vi.useFakeTimers();
    const built = buildStores();
    built.channel.answer('command:execute', { success: true });
    const { unmount } = renderWithStores(<ActionFormHost type="set_audio_level" initial={{}} />, { with: built });
    fireEvent.change(screen.getByLabelText('Set audio level to 50 percent'), { target: { value: '64' } });
    unmount();
    await act(async () => vi.advanceTimersByTime(60));
    expect(previews(built)).toEqual([{ action: 'set_audio_level', actionConfig: { target: { kind: 'system_master' }, value: 0.64 } }]);
  });

  it('asks for the reference each target needs and keeps the value across kinds', () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="set_audio_level" initial={{ target: { kind: 'system_master' }, value: 0.75 }} seen={seen} />);
    expect(screen.queryByLabelText('OBS input name')).toBeNull();
    fireEvent.change(screen.getByLabelText('Audio target kind'), { target: { value: 'obs' } });
    fireEvent.change(screen.getByLabelText('OBS input name'), { target: { value: 'Mic/Aux' } });
    expect(seen.at(-1)).toEqual({ target: { kind: 'obs', ref: 'Mic/Aux' }, value: 0.75 });
    fireEvent.change(screen.getByLabelText('Audio target kind'), { target: { value: 'voicemeeter' } });
    expect(seen.at(-1)).toEqual({ target: { kind: 'voicemeeter', ref: 0 }, value: 0.75 });
    fireEvent.change(screen.getByLabelText('VoiceMeeter strip index'), { target: { value: '12' } });
    expect(seen.at(-1)).toEqual({ target: { kind: 'voicemeeter', ref: 12 }, value: 0.75 });
    fireEvent.change(screen.getByLabelText('Audio target kind'), { target: { value: 'voicemeeter_bus' } });
    expect(screen.getByText('Bus index 0–7 (A1, A2, ... then B1, B2, ... in VoiceMeeter).')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Audio target kind'), { target: { value: 'system_master' } });
    expect(seen.at(-1)).toEqual({ target: { kind: 'system_master' }, value: 0.75 });
  });
});

describe('VoiceMeeter', () => {
  it('names the buses by the edition it asks for once connected, and groups its commands', async () => {
    const built = buildStores();
    built.stores.integrationStatusStore.start();
    built.channel.answer('voicemeeter:info', { success: true, type: 'voicemeeterPotato', stripCount: 8, busCount: 8 });
    renderWithStores(<ActionFormHost type="voicemeeter_action" initial={{ vmCommand: 'toggle_bus_mute', busIndex: 0 }} />, { with: built });
    const buses = () => [...(screen.getByLabelText('Bus Index') as HTMLSelectElement).options].map((o) => o.text);
    expect(buses()).toEqual(['A1 (Bus 0)', 'A2 (Bus 1)', 'A3 (Bus 2)', 'B1 (Bus 3)', 'B2 (Bus 4)', 'B3 (Bus 5)', 'B4 (Bus 6)', 'B5 (Bus 7)']);
    expect(built.channel.sent.some((s) => s.event === 'voicemeeter:info')).toBe(false);
    expect(screen.getByText('VoiceMeeter Not Connected').className).toContain('text-accent');

    await act(async () => built.channel.push('integration:status', { key: 'voicemeeter', label: 'VoiceMeeter', state: 'connected' }));
    expect(buses().slice(3, 6)).toEqual(['A4 (Bus 3)', 'A5 (Bus 4)', 'B1 (Bus 5)']);
    expect(screen.getByText('VoiceMeeter Connected')).toBeTruthy();
    const groups = [...(screen.getByLabelText('VoiceMeeter Action') as HTMLSelectElement).querySelectorAll('optgroup')].map((g) => g.label);
    expect(groups).toEqual(['Strips', 'Buses', 'Advanced']);
  });

  it.each([
    ['an answer without strips', { success: true, type: 'voicemeeterPotato', stripCount: 0 }],
    ['a failure', { success: false, error: 'VoiceMeeter is not running' }],
  ])('keeps 8 strips and 3 A buses after %s', async (_, ack) => {
    const built = connected('voicemeeter');
    built.channel.answer('voicemeeter:info', ack);
    renderWithStores(<ActionFormHost type="voicemeeter_action" initial={{ vmCommand: 'set_bus_gain' }} />, { with: built });
    await act(async () => {});
    expect((screen.getByLabelText('Bus Index') as HTMLSelectElement).options[3].text).toBe('B1 (Bus 3)');
  });

  it('keeps strip and bus across commands and switches between strip and bus', () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="voicemeeter_action" initial={{ vmCommand: 'set_gain', stripIndex: 4, gain: 2 }} seen={seen} />);
    fireEvent.change(screen.getByLabelText('VoiceMeeter Action'), { target: { value: 'toggle_solo' } });
    expect(seen.at(-1)).toEqual({ vmCommand: 'toggle_solo', stripIndex: 4, gain: 2 });
    fireEvent.change(screen.getByLabelText('VoiceMeeter Action'), { target: { value: 'toggle_mute' } });
    expect(seen.at(-1)).toMatchObject({ vmCommand: 'toggle_mute', type: 'strip', stripIndex: 4 });
    fireEvent.change(screen.getByLabelText('Type'), { target: { value: 'bus' } });
    expect(seen.at(-1)).toMatchObject({ type: 'bus', busIndex: 0 });
    expect(screen.getByLabelText('Bus Index')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('VoiceMeeter Action'), { target: { value: 'set_mute' } });
    expect((screen.getByLabelText('Muted') as HTMLSelectElement).value).toBe('true');
    fireEvent.change(screen.getByLabelText('Muted'), { target: { value: 'false' } });
    expect(seen.at(-1)).toMatchObject({ vmCommand: 'set_mute', muted: false, type: 'strip' });
  });

  it('shows the gain with its sign and previews it only while connected, the last value of a drag', async () => {
    vi.useFakeTimers();
    const off = buildStores();
    renderWithStores(<ActionFormHost type="voicemeeter_action" initial={{ vmCommand: 'set_gain', stripIndex: 1, gain: 3.5 }} />, { with: off });
    expect(screen.getByText('Gain: +3.5 dB')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Gain: +3.5 dB'), { target: { value: '-6' } });
    await act(async () => vi.advanceTimersByTime(100));
    expect(previews(off)).toEqual([]);
    cleanup();

    const on = connected('voicemeeter');
    on.channel.answer('voicemeeter:info', { success: true, type: 'voicemeeterBanana', stripCount: 5, busCount: 5 });
    on.channel.answer('command:execute', { success: true });
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="voicemeeter_action" initial={{ vmCommand: 'set_bus_gain', busIndex: 2 }} seen={seen} />, { with: on });
    for (const value of ['1', '2.5', '-4.5']) {
      fireEvent.change(screen.getByLabelText(/^Gain: /), { target: { value } });
      await act(async () => vi.advanceTimersByTime(20));
    }
    await act(async () => vi.advanceTimersByTime(50));
    expect(previews(on)).toEqual([{ action: 'voicemeeter_action', actionConfig: { vmCommand: 'set_bus_gain', busIndex: 2, gain: -4.5 } }]);
    expect(seen.at(-1)).toEqual({ vmCommand: 'set_bus_gain', busIndex: 2, gain: -4.5, target: { kind: 'voicemeeter_bus', ref: 2 } });
  });

  it('routes a strip to a bus and sets raw parameters', () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<ActionFormHost type="voicemeeter_action" initial={{ vmCommand: 'toggle_strip_routing', stripIndex: 0 }} seen={seen} />);
    expect((screen.getByLabelText('Target Bus') as HTMLSelectElement).value).toBe('A1');
    fireEvent.change(screen.getByLabelText('Target Bus'), { target: { value: 'B2' } });
    expect(seen.at(-1)).toMatchObject({ bus: 'B2' });
    fireEvent.change(screen.getByLabelText('VoiceMeeter Action'), { target: { value: 'set_param' } });
    fireEvent.change(screen.getByLabelText('Parameter'), { target: { value: 'Strip[0].Mute' } });
    fireEvent.change(screen.getByLabelText('Value'), { target: { value: '1' } });
    expect(seen.at(-1)).toMatchObject({ vmCommand: 'set_param', param: 'Strip[0].Mute', value: '1' });
  });
});
