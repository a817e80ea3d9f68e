// The Spotify form: playback on the account's active device.
import { IntegrationPanel } from '../IntegrationPanel';
import { Note, RangeField, rangeValueOf } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { SPOTIFY_COMMANDS } from './mediaCommands';

export function SpotifyForm({ config, onChange, context }: ActionFormProps) {
  const fields = (command: string) => {
    switch (command) {
      case 'set_volume':
        return (
          <RangeField
            caption="Volume — "
            value={rangeValueOf(config, 'volumePct', 50)}
            min={0}
            max={100}
            scale={['0%', '50%', '100%']}
            onNumber={(volumePct) => onChange({ volumePct })}
            hint="Requires Spotify Premium"
          />
        );
      case 'get_now_playing':
        return (
          <Note>
            Set a Label Template like <code className="not-italic text-gray-300">{'{spotify.state.title} — {spotify.state.artist}'}</code> on the Look &amp;
            Feel tab to show the current track on this button.
          </Note>
        );
      default:
        return null;
    }
  };
  return (
    <IntegrationPanel
      type="spotify_action"
      name="Spotify"
      context={context}
      config={config}
      onChange={onChange}
      commandField="spotifyCommand"
      defaultCommand="play_pause"
      commands={SPOTIFY_COMMANDS}
    >
      {fields}
    </IntegrationPanel>
  );
}
