// The action forms the dispatcher draws, by type. Each form's issue adds its
// entry here; a type without one shows that its settings are not available yet.
import type { ComponentType } from 'react';
import type { ActionType } from '../../../core/actions/catalog';
import { AppLaunchForm } from './AppLaunchForm';
import { AudioLevelForm } from './AudioLevelForm';
import { BlueskyForm } from './BlueskyForm';
import { DiscordForm } from './DiscordForm';
import { EveForm } from './EveForm';
import { GitForm } from './GitForm';
import { GitHubForm } from './GitHubForm';
import { GoveeForm } from './GoveeForm';
import { HueForm } from './HueForm';
import { JetBrainsForm } from './JetBrainsForm';
import { KeyBindingForm } from './KeyComboRecorder';
import { KickForm } from './KickForm';
import { LoreForm } from './LoreForm';
import { MacroForm } from '../macro/MacroEditor';
import { MicMuteForm } from './MicMuteForm';
import type { ActionFormProps } from './formProps';
import { FixedNavigationForm, NavigatePageForm } from './NavigationForms';
import { ObsForm } from './ObsForm';
import { OpenFolderForm } from './OpenFolderForm';
import { OpenUrlForm } from './OpenUrlForm';
import { RedditForm } from './RedditForm';
import { ScriptForm } from './ScriptForm';
import { SpotifyForm } from './SpotifyForm';
import { StreamerBotForm } from './StreamerBotForm';
import { SwitchProfileForm } from './SwitchProfileForm';
import { SystemAudioForm } from './SystemAudioForm';
import { SystemMonitorForm } from './SystemMonitorForm';
import { TrovoForm } from './TrovoForm';
import { TwitchForm } from './TwitchForm';
import { TypeTextForm } from './TypeTextForm';
import { VoiceMeeterForm } from './VoiceMeeterForm';
import { VsCodeForm } from './VsCodeForm';
import { WebhookForm } from './WebhookForm';
import { WindowPresetPicker } from './WindowPresetPicker';
import { YouTubeForm } from './YouTubeForm';

export const ACTION_FORMS: Readonly<Partial<Record<ActionType, ComponentType<ActionFormProps>>>> = {
  // General actions
  key_binding: KeyBindingForm,
  macro: MacroForm,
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
  // Live platforms, media, social, smart home, games and developer tools.
  twitch_action: TwitchForm,
  kick_action: KickForm,
  trovo_action: TrovoForm,
  youtube_action: YouTubeForm,
  spotify_action: SpotifyForm,
  discord_action: DiscordForm,
  bluesky_action: BlueskyForm,
  reddit_action: RedditForm,
  govee_action: GoveeForm,
  hue_action: HueForm,
  eve_action: EveForm,
  git_action: GitForm,
  lore_action: LoreForm,
  github_action: GitHubForm,
  jetbrains_action: JetBrainsForm,
  vscode_action: VsCodeForm,
};
