// The action forms the dispatcher draws, by type. Each form's issue adds its
// entry here; a type without one shows that its settings are not available yet.
import type { ComponentType } from 'react';
import type { ActionType } from '../../../core/actions/catalog';
import type { ActionFormProps } from './formProps';
import { KickForm } from './KickForm';
import { TrovoForm } from './TrovoForm';
import { TwitchForm } from './TwitchForm';
import { YouTubeForm } from './YouTubeForm';

export const ACTION_FORMS: Readonly<Partial<Record<ActionType, ComponentType<ActionFormProps>>>> = {
  // Live platforms, media, social, smart home, games and developer tools.
  twitch_action: TwitchForm,
  kick_action: KickForm,
  trovo_action: TrovoForm,
  youtube_action: YouTubeForm,
};
