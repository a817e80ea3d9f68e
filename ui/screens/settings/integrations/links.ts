// Where the Integrations tab's guides point. The program's release page and the
// Lore project have no public home in this build: they point at placeholder hosts.
import { BACKEND_PORT } from '../../../core/buildSettings';

export const LINKS = {
  spotifyDashboard: 'https://developer.spotify.com/dashboard',
  githubFineGrainedToken: 'https://github.com/settings/personal-access-tokens/new',
  jetbrainsPlugin: 'https://plugins.jetbrains.com/search?search=Vantel%20IDE%20Bridge',
  vscodeExtension: 'https://marketplace.visualstudio.com/search?term=Vantel%20Bridge&target=VSCode',
  vantelReleases: 'https://vantel.example/releases/latest',
  loreProject: 'https://lore.example/',
  gitForWindows: 'https://git-scm.com/download/win',
} as const;

/** The address Spotify sends the user back to: the backend's own, on its port. */
export const SPOTIFY_REDIRECT_URI = `http://127.0.0.1:${BACKEND_PORT}/api/spotify/callback`;

export const LORE_INSTALL_COMMAND = 'irm https://lore.example/install.ps1 | iex';
