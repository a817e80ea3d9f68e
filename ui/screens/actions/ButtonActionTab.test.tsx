import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ButtonFields } from '../../../protocol';
import type { Button } from '../../core/records/Button';
import { deferred } from '../../test/fakeChannel';
import { buildStores, renderWithStores, type TestStores } from '../../test/renderWithStores';
import { ButtonActionTab } from './ButtonActionTab';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

// Holds the button the way the editor does: every update lands on it.
function Host({ initial, seen, nav }: { initial: Button; seen: ButtonFields[]; nav: string[] }) {
  const [button, setButton] = useState(initial);
  const built = Host.stores!;
  return (
    <ButtonActionTab
      button={button}
      channel={built.channel}
      ops={{
        updateButton: (c) => {
          seen.push(c);
          setButton((b) => ({ ...b, ...c }));
        },
        applyResult: (r) => nav.push(JSON.stringify(r)),
      }}
    />
  );
}
Host.stores = null as TestStores | null;

function open(button: Partial<Button>, answers: (built: TestStores) => void = () => {}) {
  const built = buildStores();
  built.channel.answer('github:status', { success: true, authenticated: false });
  answers(built);
  Host.stores = built;
  const seen: ButtonFields[] = [];
  const nav: string[] = [];
  renderWithStores(<Host initial={{ id: 'b1', ...button } as Button} seen={seen} nav={nav} />, { with: built });
  return { ...built, seen, nav };
}

const pick = (label: string, option: RegExp) => {
  fireEvent.click(screen.getByRole('button', { name: label }));
  fireEvent.click(screen.getByRole('option', { name: option }));
};

describe('the action tab, state A', () => {
  it('picking a type stores its default configuration and re-derives a stored binding', () => {
    const { seen } = open({
      action: 'voicemeeter_action',
      actionConfig: { vmCommand: 'toggle_mute', type: 'strip', stripIndex: 2 },
      toggleMode: true,
      stateBinding: { source: 'voicemeeter', stateName: 'Strip[2].Mute' },
    });
    pick('Action type', /OBS Studio/);
    expect(seen.at(-1)).toEqual({ action: 'obs_action', actionConfig: { obsCommand: 'switch_scene', sceneName: '' }, stateBinding: null });
    // The binding is gone now, so the next pick leaves it out.
    pick('Action type', /Script/);
    expect(seen.at(-1)).toEqual({ action: 'script', actionConfig: { script: '', shell: 'cmd.exe' } });
  });

  it('leaves the binding alone when the button has none', () => {
    const { seen } = open({ action: 'key_binding', actionConfig: { keyCombo: 'F1' } });
    pick('Action type', /VoiceMeeter/);
    expect(seen.at(-1)).toEqual({ action: 'voicemeeter_action', actionConfig: { vmCommand: 'toggle_mute', type: 'strip', stripIndex: 0 } });
  });

  it('offers "Sync with integration" only for a toggle button whose action gives a binding', () => {
    const obsMute = { action: 'obs_action', actionConfig: { obsCommand: 'toggle_mute', inputName: 'Mic' } };
    open({ ...obsMute, toggleMode: false, stateBinding: { source: 'obs', stateName: 'inputMute:Mic' } });
    expect(screen.queryByLabelText('Sync button toggle state with integration')).toBeNull();
    cleanup();
    const { seen } = open({ ...obsMute, toggleMode: true });
    const box = screen.getByLabelText('Sync button toggle state with integration') as HTMLInputElement;
    expect(box.checked).toBe(false);
    fireEvent.click(box);
    expect(seen.at(-1)).toEqual({ stateBinding: { source: 'obs', stateName: 'inputMute:Mic' } });
    expect(box.checked).toBe(true);
    fireEvent.click(box);
    expect(seen.at(-1)).toEqual({ stateBinding: null });
  });

  it('tests the action, follows the result and shows the message for 3 s', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const answer = deferred<Record<string, unknown>>();
    const { nav, channel } = open({ action: 'navigate_next', actionConfig: {} }, (b) => b.channel.answer('command:test', () => answer.promise));
    const test = screen.getByRole('button', { name: 'Test State A action' });
    expect(test.textContent).toBe('Test Action');
    fireEvent.click(test);
    expect(test.textContent).toBe('Testing...');
    expect((test as HTMLButtonElement).disabled).toBe(true);
    expect(channel.sent.at(-1)).toEqual({ event: 'command:test', payload: { action: 'navigate_next', actionConfig: {} } });
    await act(async () => answer.resolve({ success: true, result: { navigateRelative: 'next' } }));
    expect(nav).toEqual(['{"navigateRelative":"next"}']);
    expect(screen.getByText('Command executed successfully').className).toContain('green');
    await act(async () => vi.advanceTimersByTime(2999));
    expect(screen.queryByText('Command executed successfully')).not.toBeNull();
    await act(async () => vi.advanceTimersByTime(1));
    expect(screen.queryByText('Command executed successfully')).toBeNull();
  });

  it('shows a failure in red and keeps the test disabled while the configuration is incomplete', async () => {
    open({ action: 'obs_action', actionConfig: { obsCommand: 'switch_scene', sceneName: '' } }, (b) =>
      b.channel.answer('command:test', { success: false, error: 'OBS Studio is not connected' }),
    );
    const test = screen.getByRole('button', { name: 'Test State A action' }) as HTMLButtonElement;
    expect(test.disabled).toBe(true);
    cleanup();
    open({ action: 'obs_action', actionConfig: { obsCommand: 'start_stream' } }, (b) =>
      b.channel.answer('command:test', { success: false, error: 'OBS Studio is not connected' }),
    );
    fireEvent.click(screen.getByRole('button', { name: 'Test State A action' }));
    expect((await screen.findByText('OBS Studio is not connected')).className).toContain('red');
  });

  it('gives a key binding its compact test button', () => {
    open({ action: 'key_binding', actionConfig: { keyCombo: '' } });
    const test = screen.getByRole('button', { name: 'Test State A action' });
    expect(test.textContent).toBe('Test');
    expect(screen.queryByText('Test Action')).toBeNull();
  });
});

describe('the slider range', () => {
  it('is absent for a button shape, even for a legacy slider', () => {
    open({ shape: 'rounded', controlType: 'slider', action: 'obs_action', actionConfig: {} });
    expect(screen.queryByText('Slider Range')).toBeNull();
  });

  it('fills in from the audio target, ignores unreadable bounds and keeps the other bound', () => {
    const { seen } = open({ shape: 'vertical_slider', action: 'voicemeeter_action', actionConfig: { vmCommand: 'set_bus_gain' } });
    fireEvent.click(screen.getByRole('button', { name: 'Auto-populate slider range from integration defaults' }));
    expect(seen.at(-1)).toEqual({ sliderRange: { min: -57, max: 12 }, sliderUnitLabel: 'dB' });
    fireEvent.change(screen.getByLabelText('Slider maximum value'), { target: { value: '6' } });
    expect(seen.at(-1)).toEqual({ sliderRange: { min: -57, max: 6 } });
    fireEvent.change(screen.getByLabelText('Slider unit label'), { target: { value: 'gain' } });
    expect(seen.at(-1)).toEqual({ sliderUnitLabel: 'gain' });
  });

  it('types -57 into Min with no range set, and nothing for text', () => {
    const { seen } = open({ shape: 'horizontal_slider', action: 'key_binding', actionConfig: { keyCombo: '' } });
    expect((screen.getByRole('button', { name: 'Auto-populate slider range from integration defaults' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Slider minimum value'), { target: { value: 'abc' } });
    expect(seen).toEqual([]);
    fireEvent.change(screen.getByLabelText('Slider minimum value'), { target: { value: '-57' } });
    expect(seen).toEqual([{ sliderRange: { min: -57, max: 100 } }]);
  });
});

describe('state B', () => {
  it('has its own type, configuration and test', async () => {
    const { seen, channel } = open(
      { action: 'key_binding', actionConfig: { keyCombo: 'F1' }, toggleMode: true, toggleButtonB: { color: '#CC3333' } },
      (b) => b.channel.answer('command:test', { success: true }),
    );
    expect(screen.getByText('State A Action')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'State B action type' }).textContent).toBe('Keyboard Shortcut');
    pick('State B action type', /Previous Page/);
    expect(seen.at(-1)).toEqual({ toggleButtonB: { color: '#CC3333', action: 'navigate_prev', actionConfig: {} } });
    fireEvent.click(screen.getByRole('button', { name: 'Test State B action' }));
    expect(await screen.findByText('State B command executed')).toBeTruthy();
    expect(channel.sent.at(-1)).toEqual({ event: 'command:test', payload: { action: 'navigate_prev', actionConfig: {} } });
  });
});

describe('the GitHub sign-in state', () => {
  it('is asked for when the tab opens and follows the push', async () => {
    const { channel } = open({ action: 'key_binding', actionConfig: {} });
    expect(channel.sentEvents()).toContain('github:status');
    expect(channel.listenerCount('github:auth-status')).toBe(1);
    cleanup();
    expect(channel.listenerCount('github:auth-status')).toBe(0);
  });
});
