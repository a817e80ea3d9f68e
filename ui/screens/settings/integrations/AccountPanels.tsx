// The panels of the integrations that connect an account: through the browser
// (Twitch, Kick, Trovo, Spotify, YouTube, Reddit, EVE Online), with an app
// password (Bluesky) or with a token (GitHub).
import type { ReactNode } from 'react';
import type { BrowserAuthService } from '../../../../protocol';
import type { Message } from '../../../core/integrations/session';
import { accountCardOf, type AccountService } from './accountCard';
import { LINKS, SPOTIFY_REDIRECT_URI } from './links';
import { SERVICE_COLOURS, type PanelProps } from './panelProps';
import { BusyButton, Code, ConnectedCard, ExternalLink, Field, Guide, Hint, MessageLine, Panel, Text } from './parts';
import spotifySetupPicture from './spotify-app-setup.svg';

/** The account card when signed in, else what the panel offers for signing in. */
function AccountPanel({
  service,
  props,
  message,
  children,
}: {
  service: AccountService;
  props: PanelProps;
  message: Message;
  children: ReactNode;
}) {
  const { model, view } = props;
  const data = accountCardOf(service, view);
  const disconnecting = view[service].disconnecting;
  return (
    <Panel message={message}>
      {data ? (
        <ConnectedCard picture={data.picture} mark={data.mark} style={SERVICE_COLOURS[service]} name={data.name} line={data.line}>
          <BusyButton
            variant="secondary"
            busy={disconnecting}
            busyLabel="Disconnecting..."
            onClick={() => void (service === 'bluesky' ? model.flows.bluesky.disconnect() : model.flows[service].disconnect())}
          >
            {data.disconnectLabel}
          </BusyButton>
        </ConnectedCard>
      ) : (
        children
      )}
    </Panel>
  );
}

function SignInButton({ service, props, label, disabled }: { service: BrowserAuthService; props: PanelProps; label: string; disabled?: boolean }) {
  return (
    <div>
      <BusyButton
        busy={props.view[service].pending}
        busyLabel="Waiting for browser..."
        disabled={disabled}
        onClick={() => void props.model.flows[service].connect()}
      >
        {label}
      </BusyButton>
    </div>
  );
}

export function TwitchPanel(props: PanelProps) {
  return (
    <AccountPanel service="twitch" props={props} message={props.view.twitch.message}>
      <Text>Connect your Twitch account to send chat messages, create clips, run ads, and more — directly from any button.</Text>
      <SignInButton service="twitch" props={props} label="Connect with Twitch" />
    </AccountPanel>
  );
}

export function KickPanel(props: PanelProps) {
  return (
    <AccountPanel service="kick" props={props} message={props.view.kick.message}>
      <Text>Connect your Kick account to send chat messages, update your title, and create clips — directly from any button.</Text>
      <Hint>Note: Kick developer access is invite-only. You&apos;ll need a registered Kick developer app.</Hint>
      <SignInButton service="kick" props={props} label="Connect with Kick" />
    </AccountPanel>
  );
}

export function TrovoPanel(props: PanelProps) {
  return (
    <div className="flex flex-col gap-3">
      <div role="note" className="p-3 rounded-md border border-amber-500/40 bg-amber-500/10 text-sm">
        <p className="font-semibold text-amber-400">Trovo discontinued live streaming on 2026-06-30.</p>
        <p className="text-gray-300">This integration is no longer functional. The card is kept for reference only.</p>
      </div>
      <AccountPanel service="trovo" props={props} message={props.view.trovo.message}>
        <Text>Connect your Trovo account to send chat messages, update your title, and run commercials — directly from any button.</Text>
        <SignInButton service="trovo" props={props} label="Connect with Trovo" disabled />
      </AccountPanel>
    </div>
  );
}

export function SpotifyPanel(props: PanelProps) {
  const { model, view } = props;
  const row = view.spotify;
  const clientIdShown: Message = row.clientIdMessage ?? (row.clientIdSet ? { type: 'success', text: 'Client ID is set.' } : null);
  return (
    <AccountPanel service="spotify" props={props} message={row.message}>
      <Text>Connect your Spotify account to control playback, skip tracks, set volume, and more — directly from any button.</Text>
      <Guide title="Use your own Spotify app (required)" defaultOpen={!row.clientIdSetAtOpening}>
        <p>
          Spotify limits each developer app to 5 connected users. Create your own free Spotify app so you&apos;re the only user of it — then
          the limit never affects you. Takes about 3 minutes.
        </p>
        <ol className="list-decimal pl-5 space-y-1">
          <li>
            Open the Spotify Developer Dashboard and log in with your Spotify account.{' '}
            <ExternalLink href={LINKS.spotifyDashboard} onOpen={props.openLink}>
              Spotify Developer Dashboard
            </ExternalLink>
          </li>
          <li>Click “Create app”.</li>
          <li>Enter any App name and description (e.g. “My Vantel”). Website is optional.</li>
          <li>
            Under “Redirect URIs”, paste exactly: <Code>{SPOTIFY_REDIRECT_URI}</Code> — then click Add. It must match exactly, including{' '}
            <Code>http://</Code> and the port.
          </li>
          <li>Under “Which API/SDKs are you planning to use?”, check Web API.</li>
          <li>Accept Spotify&apos;s Developer Terms and click Save.</li>
          <li>Open your new app, go to Settings, and copy the Client ID (a 32-character string).</li>
          <li>Paste the Client ID into the field below and click Save.</li>
          <li>Click “Connect with Spotify” and authorize.</li>
        </ol>
        <figure className="space-y-2">
          <figcaption>
            Your finished app should look like this. Click the highlighted icon to copy your <strong>Client ID</strong>, and double-check the{' '}
            <strong>Redirect URI</strong> and <strong>Web API</strong> match:
          </figcaption>
          <img
            src={spotifySetupPicture}
            width={1676}
            height={1325}
            loading="lazy"
            className="w-full h-auto rounded-md border border-edge-subtle"
            alt={`Spotify Developer Dashboard Basic Information page for a configured Vantel app: the Client ID copy button is highlighted, Redirect URIs is ${SPOTIFY_REDIRECT_URI}, and APIs used is Web API.`}
          />
        </figure>
        <Hint>Leave the app in Development mode — that&apos;s fine, you&apos;re the only user. Playback and volume control require Spotify Premium.</Hint>
      </Guide>
      <form
        className="flex flex-col gap-2"
        onSubmit={(e) => {
          e.preventDefault();
          void model.flows.spotify.saveClientId();
        }}
      >
        <div className="flex items-end gap-2">
          <Field
            className="flex-1"
            label="Your Spotify Client ID"
            aria-label="Spotify Client ID"
            mono
            value={row.clientIdInput}
            onChange={(v) => model.setField('spotify', 'clientIdInput', v)}
            placeholder={row.clientIdSet ? '32-char hex — replace existing' : '32-character hex string'}
          />
          <BusyButton
            type="submit"
            aria-label="Save Spotify Client ID"
            busy={row.clientIdSaving}
            busyLabel="Saving..."
            disabled={row.clientIdInput.trim() === ''}
          >
            Save
          </BusyButton>
        </div>
        <MessageLine message={clientIdShown} />
      </form>
      <SignInButton service="spotify" props={props} label="Connect with Spotify" disabled={!row.clientIdSet} />
      {!row.clientIdSet && <Hint>Save your Spotify Client ID above before connecting.</Hint>}
      <Hint>Note: Volume control requires Spotify Premium.</Hint>
    </AccountPanel>
  );
}

export function YouTubePanel(props: PanelProps) {
  return (
    <AccountPanel service="youtube" props={props} message={props.view.youtube.message}>
      <Text>Connect your YouTube account to send live chat messages, check viewer counts, and more — directly from any button.</Text>
      <Hint>Note: Requires YouTube Data API v3 enabled in Google Cloud Console.</Hint>
      <SignInButton service="youtube" props={props} label="Connect with YouTube" />
    </AccountPanel>
  );
}

export function RedditPanel(props: PanelProps) {
  return (
    <AccountPanel service="reddit" props={props} message={props.view.reddit.message}>
      <Text>Connect your Reddit account to submit posts and links directly from any button.</Text>
      <SignInButton service="reddit" props={props} label="Connect with Reddit" />
    </AccountPanel>
  );
}

export function EvePanel(props: PanelProps) {
  return (
    <AccountPanel service="eve" props={props} message={props.view.eve.message}>
      <Text>
        Connect your EVE Online account to display live character data (location, ship, wallet) on buttons and set in-game waypoints.
      </Text>
      <SignInButton service="eve" props={props} label="Connect with EVE Online" />
    </AccountPanel>
  );
}

export function BlueskyPanel(props: PanelProps) {
  const { model } = props;
  const row = props.view.bluesky;
  const ready = row.handleInput.trim() !== '' && row.passwordInput.trim() !== '';
  return (
    <AccountPanel service="bluesky" props={props} message={row.message}>
      <Text>Connect your Bluesky account to post directly from any button.</Text>
      <Hint>Note: Create an App Password in Bluesky Settings → App Passwords.</Hint>
      <form
        className="flex flex-col gap-3"
        onSubmit={(e) => {
          e.preventDefault();
          void model.flows.bluesky.connect();
        }}
      >
        <Field label="Handle" placeholder="yourname.bsky.social" value={row.handleInput} onChange={(v) => model.setField('bluesky', 'handleInput', v)} />
        <Field
          label="App Password"
          type="password"
          mono
          placeholder="xxxx-xxxx-xxxx-xxxx"
          value={row.passwordInput}
          onChange={(v) => model.setField('bluesky', 'passwordInput', v)}
        />
        <div>
          <BusyButton type="submit" busy={row.pending} busyLabel="Connecting..." disabled={!ready}>
            Connect to Bluesky
          </BusyButton>
        </div>
      </form>
    </AccountPanel>
  );
}

export function GitHubPanel(props: PanelProps) {
  const { model } = props;
  const row = props.view.github;
  return (
    <AccountPanel service="github" props={props} message={row.message}>
      <Text>
        Connect your GitHub account via a fine-grained personal access token to create issues, open PRs, trigger workflows, and monitor CI —
        directly from any button.
      </Text>
      <Guide title="Create a fine-grained personal access token (required)" defaultOpen>
        <p>
          Vantel uses a fine-grained PAT scoped to your repositories so it can read CI status, open and close issues, manage PRs, and trigger
          workflows — without access to anything else in your account.
        </p>
        <ol className="list-decimal pl-5 space-y-1">
          <li>
            Open GitHub&apos;s fine-grained token page and sign in.{' '}
            <ExternalLink href={LINKS.githubFineGrainedToken} onOpen={props.openLink}>
              New fine-grained token
            </ExternalLink>
          </li>
          <li>
            Give the token a name (e.g. “Vantel”) and set an expiration. Under <strong>Repository access</strong>, select the repo(s) you
            registered above.
          </li>
          <li>
            Under <strong>Repository permissions</strong>, grant: <strong>Metadata</strong> — Read (automatic), <strong>Contents</strong> — Read
            and write, <strong>Pull requests</strong> — Read and write, <strong>Issues</strong> — Read and write, <strong>Actions</strong> —
            Read and write, <strong>Commit statuses</strong> — Read.
          </li>
          <li>
            Click <strong>Generate token</strong> and copy it immediately — it is only shown once.
          </li>
          <li>Paste the token into the field below and click Save. The token is stored server-side and never displayed again.</li>
        </ol>
      </Guide>
      <form
        className="flex items-end gap-2"
        onSubmit={(e) => {
          e.preventDefault();
          void model.flows.github.saveToken();
        }}
      >
        <Field
          className="flex-1"
          label="Personal Access Token"
          aria-label="GitHub personal access token"
          type="password"
          mono
          placeholder="github_pat_…"
          value={row.tokenInput}
          onChange={(v) => model.setField('github', 'tokenInput', v)}
        />
        <BusyButton
          type="submit"
          aria-label="Save GitHub personal access token"
          busy={row.pending}
          busyLabel="Saving..."
          disabled={row.tokenInput.trim() === ''}
        >
          Save
        </BusyButton>
      </form>
    </AccountPanel>
  );
}
