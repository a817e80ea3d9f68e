// Mutes or unmutes the default microphone; nothing to set.
import { Note } from './formParts';

export function MicMuteForm() {
  return (
    <div className="flex flex-col gap-1.5">
      <Note>Toggles your default microphone mute on/off when pressed.</Note>
      <Note>The button will show a live mute indicator (mic icon with red slash when muted).</Note>
    </div>
  );
}
