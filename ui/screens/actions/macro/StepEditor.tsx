// The editor of the open step, by its type. Keystrokes, delays, programs and
// scripts have editors of their own, a keyboard shortcut the key-combo recorder;
// the other action steps use their action's form with the connection states and
// lists the dispatcher gives it.
import type { ComponentType } from 'react';
import type { ActionStepType, MacroStepType } from '../../../core/actions/macroSteps';
import { formContext } from '../dispatchTable';
import { AudioLevelForm } from '../forms/AudioLevelForm';
import { DiscordForm } from '../forms/DiscordForm';
import type { ActionFormProps } from '../forms/formProps';
import { GoveeForm } from '../forms/GoveeForm';
import { KeyComboRecorder } from '../forms/KeyComboRecorder';
import { KickForm } from '../forms/KickForm';
import { MicMuteForm } from '../forms/MicMuteForm';
import { ObsForm } from '../forms/ObsForm';
import { OpenFolderForm } from '../forms/OpenFolderForm';
import { OpenUrlForm } from '../forms/OpenUrlForm';
import { SpotifyForm } from '../forms/SpotifyForm';
import { StreamerBotForm } from '../forms/StreamerBotForm';
import { SystemAudioForm } from '../forms/SystemAudioForm';
import { TrovoForm } from '../forms/TrovoForm';
import { TwitchForm } from '../forms/TwitchForm';
import { TypeTextForm } from '../forms/TypeTextForm';
import { VoiceMeeterForm } from '../forms/VoiceMeeterForm';
import { WebhookForm } from '../forms/WebhookForm';
import { WindowPresetPicker } from '../forms/WindowPresetPicker';
import { useFormSources } from '../useFormSources';
import { DelayStepEditor } from './DelayStepEditor';
import { KeystrokeStepEditor } from './KeystrokeStepEditor';
import type { StepEditorProps } from './stepEditorProps';
import { stepAfterForm, stepConfig } from './stepForms';
import { AppLaunchStepEditor, ScriptStepEditor } from './SystemStepEditors';

type FormStepType = Exclude<ActionStepType, 'app_launch' | 'script' | 'key_binding'>;

// The action forms the steps reuse.
const STEP_FORMS: Readonly<Record<FormStepType, ComponentType<ActionFormProps>>> = {
  open_url: OpenUrlForm,
  open_folder: OpenFolderForm,
  type_text: TypeTextForm,
  window_layout: WindowPresetPicker,
  system_audio: SystemAudioForm,
  mic_mute: MicMuteForm,
  voicemeeter_action: VoiceMeeterForm,
  set_audio_level: AudioLevelForm,
  obs_action: ObsForm,
  twitch_action: TwitchForm,
  kick_action: KickForm,
  trovo_action: TrovoForm,
  streamerbot_action: StreamerBotForm,
  spotify_action: SpotifyForm,
  discord_action: DiscordForm,
  govee_action: GoveeForm,
  webhook: WebhookForm,
};

function ActionStepEditor({ type, step, onChange }: StepEditorProps & { type: FormStepType }) {
  const sources = useFormSources(false);
  const Form = STEP_FORMS[type];
  return (
    <Form
      actionType={type}
      config={stepConfig(type, step)}
      context={formContext(type, sources)}
      onChange={(reported) => onChange(stepAfterForm(type, step, reported))}
    />
  );
}

export function StepEditor({ type, step, onChange }: StepEditorProps & { type: MacroStepType }) {
  switch (type) {
    case 'keystroke':
      return <KeystrokeStepEditor step={step} onChange={onChange} />;
    case 'delay':
      return <DelayStepEditor step={step} onChange={onChange} />;
    case 'app_launch':
      return <AppLaunchStepEditor step={step} onChange={onChange} />;
    case 'script':
      return <ScriptStepEditor step={step} onChange={onChange} />;
    case 'key_binding':
      return <KeyComboRecorder value={step.keyCombo} onChange={(keyCombo) => onChange({ type: 'key_binding', keyCombo })} />;
    default:
      return <ActionStepEditor type={type} step={step} onChange={onChange} />;
  }
}
