// The action forms the dispatcher draws, by type. Each form's issue adds its
// entry here; a type without one shows that its settings are not available yet.
import type { ComponentType } from 'react';
import type { ActionType } from '../../../core/actions/catalog';
import { AppLaunchForm } from './AppLaunchForm';
import { AudioLevelForm } from './AudioLevelForm';
import type { ActionFormProps } from './formProps';
import { KeyBindingForm } from './KeyComboRecorder';
import { MicMuteForm } from './MicMuteForm';
import { FixedNavigationForm, NavigatePageForm } from './NavigationForms';
import { ObsForm } from './ObsForm';
import { OpenFolderForm } from './OpenFolderForm';
import { OpenUrlForm } from './OpenUrlForm';
import { ScriptForm } from './ScriptForm';
import { StreamerBotForm } from './StreamerBotForm';
import { SwitchProfileForm } from './SwitchProfileForm';
import { SystemAudioForm } from './SystemAudioForm';
import { SystemMonitorForm } from './SystemMonitorForm';
import { TypeTextForm } from './TypeTextForm';
import { VoiceMeeterForm } from './VoiceMeeterForm';
import { WebhookForm } from './WebhookForm';
import { WindowPresetPicker } from './WindowPresetPicker';

export const ACTION_FORMS: Readonly<Partial<Record<ActionType, ComponentType<ActionFormProps>>>> = {
  // General actions
  key_binding: KeyBindingForm,
  app_launch: AppLaunchForm,
  script: ScriptForm,
  open_url: OpenUrlForm,
  open_folder: OpenFolderForm,
  type_text: TypeTextForm,
  webhook: WebhookForm,
  navigate_page: NavigatePageForm,
  navigate_next: FixedNavigationForm,
  navigate_prev: FixedNavigationForm,
  profile_back: FixedNavigationForm,
  switch_profile: SwitchProfileForm,
  system_monitor: SystemMonitorForm,
  window_layout: WindowPresetPicker,
  // Audio actions
  system_audio: SystemAudioForm,
  mic_mute: MicMuteForm,
  set_audio_level: AudioLevelForm,
  voicemeeter_action: VoiceMeeterForm,
  // OBS Studio and Streamer.bot
  obs_action: ObsForm,
  streamerbot_action: StreamerBotForm,
};
