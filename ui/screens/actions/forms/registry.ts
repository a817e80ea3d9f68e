// The action forms the dispatcher draws, by type. Each form's issue adds its
// entry here; a type without one shows that its settings are not available yet.
import type { ComponentType } from 'react';
import type { ActionType } from '../../../core/actions/catalog';
import type { ActionFormProps } from './formProps';
import { BlueskyForm } from './BlueskyForm';
import { DiscordForm } from './DiscordForm';
import { EveForm } from './EveForm';
import { GitForm } from './GitForm';
import { GitHubForm } from './GitHubForm';
import { GoveeForm } from './GoveeForm';
import { HueForm } from './HueForm';
import { JetBrainsForm } from './JetBrainsForm';
import { KickForm } from './KickForm';
import { LoreForm } from './LoreForm';
import { RedditForm } from './RedditForm';
import { SpotifyForm } from './SpotifyForm';
import { TrovoForm } from './TrovoForm';
import { TwitchForm } from './TwitchForm';
import { VsCodeForm } from './VsCodeForm';
import { YouTubeForm } from './YouTubeForm';

export const ACTION_FORMS: Readonly<Partial<Record<ActionType, ComponentType<ActionFormProps>>>> = {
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
