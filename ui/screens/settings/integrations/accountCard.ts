// How a connected account shows on its card: picture, name, second line and the
// letter of the circle drawn when there is no picture.
import type { ConnectionsView } from '../../../core/integrations/registry';

export type AccountService = 'twitch' | 'kick' | 'trovo' | 'spotify' | 'youtube' | 'reddit' | 'eve' | 'github' | 'bluesky';

export interface AccountCardData {
  picture: string | null;
  name: string;
  line: string | null;
  mark: string;
  disconnectLabel: string;
}

function card(picture: string | null, name: string | null | undefined, fallbackName: string, fallbackLetter: string) {
  const shown = name || fallbackName;
  return { picture, name: shown, mark: (shown.charAt(0) || fallbackLetter).toUpperCase() };
}

const at = (name: string | null | undefined, prefix = '@') => (name ? `${prefix}${name}` : null);

/** The card of a signed-in account, or null while it is not signed in. */
export function accountCardOf(service: AccountService, v: ConnectionsView): AccountCardData | null {
  switch (service) {
    case 'twitch': {
      const { account } = v.twitch;
      if (!account.authenticated) return null;
      const name = account.userDisplayName || account.userLogin;
      return { ...card(account.profileImageUrl, name, '', 'T'), line: at(account.userLogin), disconnectLabel: 'Disconnect Twitch' };
    }
    case 'kick':
    case 'trovo':
    case 'reddit': {
      const { account } = v[service];
      if (!account.authenticated) return null;
      const label = { kick: 'Kick', trovo: 'Trovo', reddit: 'Reddit' }[service];
      return {
        ...card(account.profilePic, account.username, `${label} User`, label.charAt(0)),
        line: at(account.username, service === 'reddit' ? 'u/' : '@'),
        disconnectLabel: `Disconnect ${label}`,
      };
    }
    case 'spotify': {
      const { account } = v.spotify;
      if (!account.authenticated) return null;
      return { ...card(account.profilePic, account.displayName, 'Spotify User', 'S'), line: 'Spotify', disconnectLabel: 'Disconnect Spotify' };
    }
    case 'youtube': {
      const { account } = v.youtube;
      if (!account.authenticated) return null;
      return {
        ...card(account.profilePic, account.channelName, 'YouTube Channel', 'Y'),
        line: account.channelId,
        disconnectLabel: 'Disconnect YouTube',
      };
    }
    case 'eve': {
      const { account } = v.eve;
      if (!account.authenticated) return null;
      const corporation = account.corporationName || 'EVE Online';
      return {
        ...card(account.portraitUrl, account.characterName, 'EVE Pilot', 'E'),
        line: account.allianceName ? `${corporation} / ${account.allianceName}` : corporation,
        disconnectLabel: 'Disconnect EVE Online',
      };
    }
    case 'github': {
      const { account } = v.github;
      if (!account.authenticated) return null;
      return { ...card(account.avatarUrl, account.username, 'GitHub User', 'G'), line: at(account.username), disconnectLabel: 'Disconnect GitHub' };
    }
    case 'bluesky': {
      if (!v.bluesky.connected) return null;
      return { ...card(null, v.bluesky.handle, 'Bluesky User', 'B'), line: at(v.bluesky.handle), disconnectLabel: 'Disconnect Bluesky' };
    }
  }
}
