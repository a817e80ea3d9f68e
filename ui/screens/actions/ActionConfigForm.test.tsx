import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ActionConfig } from '../../core/actions/catalog';
import { buildStores, renderWithStores } from '../../test/renderWithStores';
import { ActionConfigForm } from './ActionConfigForm';
import type { ActionFormProps } from './forms/formProps';

// Stand-in forms, one for each way of reporting, that show what they were given.
vi.mock('./forms/registry', async () => {
  const { IntegrationPanel } = await import('./IntegrationPanel');
  const Probe = ({ config, onChange, context, extraButton }: ActionFormProps) => (
    <div>
      <output aria-label="given">{JSON.stringify({ config, context: { ...context, pages: context.pages.map((p) => p.id) } })}</output>
      <button type="button" onClick={() => onChange({ keyCombo: 'Ctrl+K', stray: true })}>record</button>
      <button type="button" onClick={() => onChange({ url: 'https://example.org' })}>whole</button>
      {extraButton}
    </div>
  );
  const Obs = ({ config, onChange, context }: ActionFormProps) => (
    <IntegrationPanel
      type="obs_action"
      name="OBS"
      context={context}
      config={config}
      onChange={onChange}
      commandField="obsCommand"
      defaultCommand="switch_scene"
      commands={[
        { value: 'switch_scene', label: 'Switch Scene', group: 'Scenes', defaults: { sceneName: '' } },
        { value: 'start_stream', label: 'Start Stream', group: 'Stream', note: 'No settings needed.' },
        { value: 'toggle_mute', label: 'Toggle Mute', group: 'Audio', defaults: { inputName: '' } },
      ]}
    >
      {(command) =>
        command === 'switch_scene' ? (
          <>
            <input aria-label="Scene" value={String(config.sceneName ?? '')} onChange={(e) => onChange({ sceneName: e.target.value })} />
            <button type="button" onClick={() => onChange({ volume: undefined })}>forget volume</button>
          </>
        ) : null
      }
    </IntegrationPanel>
  );
  // Draws its text as a child, as a form that trusted its record would.
  const Fragile = ({ config }: ActionFormProps) => <p>{config.text as string}</p>;
  return { ACTION_FORMS: { key_binding: Probe, open_url: Probe, obs_action: Obs, type_text: Fragile } };
});

afterEach(cleanup);

function Host({ type, initial, seen }: { type: string; initial?: ActionConfig; seen: ActionConfig[] }) {
  const [config, setConfig] = useState<ActionConfig | undefined>(initial);
  return (
    <ActionConfigForm
      actionType={type}
      actionConfig={config}
      extraButton={<button type="button">Test</button>}
      onChange={(next) => {
        seen.push(next);
        setConfig(next);
      }}
    />
  );
}

const given = () => JSON.parse(screen.getByLabelText('given').textContent!);

describe('the configuration dispatcher', () => {
  it('hands a key-binding form an empty configuration when none is stored, and keeps only its field', () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<Host type="key_binding" seen={seen} />);
    expect(given().config).toEqual({});
    expect(screen.getByRole('button', { name: 'Test' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'record' }));
    expect(seen).toEqual([{ keyCombo: 'Ctrl+K' }]);
  });

  it('passes a whole-configuration form\'s result through unchanged', () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<Host type="open_url" initial={{ url: 'old', extra: 1 }} seen={seen} />);
    fireEvent.click(screen.getByRole('button', { name: 'whole' }));
    expect(seen).toEqual([{ url: 'https://example.org' }]);
  });

  it('merges integration changes over the stored configuration, removes a reported-away field, and starts a new command at its defaults', () => {
    const seen: ActionConfig[] = [];
    renderWithStores(<Host type="obs_action" initial={{ obsCommand: 'switch_scene', sceneName: 'A', volume: 4, inputName: 'Mic' }} seen={seen} />);
    fireEvent.change(screen.getByLabelText('Scene'), { target: { value: 'Live' } });
    expect(seen.at(-1)).toEqual({ obsCommand: 'switch_scene', sceneName: 'Live', volume: 4, inputName: 'Mic' });
    fireEvent.click(screen.getByRole('button', { name: 'forget volume' }));
    expect(seen.at(-1)).toEqual({ obsCommand: 'switch_scene', sceneName: 'Live', inputName: 'Mic' });
    fireEvent.change(screen.getByLabelText('OBS Action'), { target: { value: 'toggle_mute' } });
    expect(seen.at(-1)).toEqual({ obsCommand: 'toggle_mute', sceneName: 'Live', inputName: '' });
    fireEvent.change(screen.getByLabelText('OBS Action'), { target: { value: 'start_stream' } });
    expect(screen.getByText('No settings needed.')).toBeTruthy();
  });

  it('selects the form\'s default command when the configuration has none, and follows the connection state', async () => {
    const built = buildStores();
    built.stores.integrationStatusStore.start();
    built.stores.settingsStore.updateSetting('obsScenes', [{ sceneName: 'A' }, { sceneName: 'B' }]);
    renderWithStores(<Host type="obs_action" initial={{}} seen={[]} />, { with: built, route: '/profiles/p/pages/1' });
    expect((screen.getByLabelText('OBS Action') as HTMLSelectElement).value).toBe('switch_scene');
    expect(screen.getByText('OBS Not Connected')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Open Settings to connect OBS' })).toBeTruthy();
    await act(async () => built.channel.push('integration:status', { key: 'obs', label: 'OBS Studio', state: 'connected' }));
    expect(screen.getByText('OBS Connected')).toBeTruthy();
    expect(screen.getByText('2 scenes')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Open Settings to connect OBS' })).toBeNull();
  });

  it('shows a form that cannot draw its configuration as a failure in its place, and draws it again once the configuration is replaced', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    function Mendable() {
      const [config, setConfig] = useState<ActionConfig>({ text: { en: 'hi' } });
      return (
        <>
          <button type="button" onClick={() => setConfig({ text: 'hi' })}>
            mend
          </button>
          <ActionConfigForm actionType="type_text" actionConfig={config} onChange={setConfig} />
        </>
      );
    }
    renderWithStores(<Mendable />);
    expect(screen.getByRole('alert').textContent).toMatch(/^The settings of “Type Text” could not be shown\./);
    fireEvent.click(screen.getByRole('button', { name: 'mend' }));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('hi')).toBeTruthy();
    vi.restoreAllMocks();
  });

  it('draws nothing for an unknown type and says so for a type whose form is still to come', () => {
    const { container } = renderWithStores(<Host type="no_such" seen={[]} />);
    expect(container.textContent).toBe('');
    cleanup();
    renderWithStores(<Host type="webhook" seen={[]} />);
    expect(screen.getByText(/settings of “Generic Webhook” are not available/)).toBeTruthy();
  });
});
