// The Integrations tab: the automatic reconnection's failures, then the six
// group cards with a row per integration.
import type { ComponentType } from 'react';
import type { IntegrationKey } from '../../../../protocol';
import { useStores } from '../../../wiring/stores';
import { useStore, useStoreVersion } from '../../../wiring/useStore';
import type { ConnectionsModel } from '../../../core/integrations/ConnectionsModel';
import { RepositoriesCard } from '../repositories/RepositoriesCard';
import { BlueskyPanel, EvePanel, GitHubPanel, KickPanel, RedditPanel, SpotifyPanel, TrovoPanel, TwitchPanel, YouTubePanel } from './AccountPanels';
import { GitPanel, JetBrainsPanel, LorePanel, VSCodePanel } from './DeveloperPanels';
import { IntegrationGroup } from './IntegrationGroup';
import { IntegrationRow } from './IntegrationRow';
import { INTEGRATION_GROUPS, autoConnectFailedText, integrationLabel, rowOf, rowsOfGroup, summarizeGroup } from './integrationRows';
import type { PanelProps } from './panelProps';
import { DiscordPanel, GoveePanel, HuePanel, ObsPanel, StreamerBotPanel, VoiceMeeterPanel } from './ServicePanels';

const PANELS: Record<IntegrationKey, ComponentType<PanelProps>> = {
  obs: ObsPanel,
  streamerbot: StreamerBotPanel,
  twitch: TwitchPanel,
  kick: KickPanel,
  trovo: TrovoPanel,
  spotify: SpotifyPanel,
  youtube: YouTubePanel,
  voicemeeter: VoiceMeeterPanel,
  discord: DiscordPanel,
  bluesky: BlueskyPanel,
  reddit: RedditPanel,
  govee: GoveePanel,
  hue: HuePanel,
  eve: EvePanel,
  github: GitHubPanel,
  jetbrains: JetBrainsPanel,
  vscode: VSCodePanel,
  lore: LorePanel,
  git: GitPanel,
};

export interface IntegrationsTabProps {
  model: ConnectionsModel;
  /** The key of the address that opened the screen: its group and row start open. */
  focusIntegration: string | null;
  openLink: (url: string) => void;
}

export function IntegrationsTab({ model, focusIntegration, openLink }: IntegrationsTabProps) {
  const { settingsStore, integrationStatusStore } = useStores();
  const view = useStore(model, (m) => m.getView());
  const failures = useStore(model, (m) => m.getAutoConnectFailures());
  const settings = useStore(settingsStore, (s) => s.getSettings());
  // The dots read the status store: every change of it redraws the rows.
  useStoreVersion(integrationStatusStore);
  const status = (key: IntegrationKey) => model.rowStatus(key, settings);
  const focusGroup = focusIntegration ? rowOf(focusIntegration)?.group : undefined;
  const panelProps: PanelProps = { model, view, settings, openLink };

  return (
    <div data-tour="settings-integrations" className="flex flex-col gap-4">
      {failures.map((key) => (
        <p key={key} role="alert" className="flex flex-wrap items-center gap-x-2 p-3 rounded-md border border-red-500/40 bg-red-500/10 text-sm text-red-400">
          {autoConnectFailedText(integrationLabel(key))}
          <button type="button" onClick={() => void model.retry(key)} className="underline underline-offset-2 hover:text-red-300">
            Retry
          </button>
        </p>
      ))}
      <div className="grid grid-cols-1 2xl:grid-cols-2 gap-4 items-start">
        {INTEGRATION_GROUPS.map((group) => (
          <IntegrationGroup key={group} label={group} summary={summarizeGroup(group, status)} defaultOpen={group === focusGroup}>
            {group === 'Developer' && (
              <div className="px-4 py-3 flex flex-col gap-3">
                <p className="text-sm text-gray-300">
                  Register local repositories so Git, Lore, and GitHub actions know which project to target. Set one as the global active repo
                  and switch it here without editing each button.
                </p>
                <RepositoriesCard />
              </div>
            )}
            {rowsOfGroup(group).map((row) => {
              const Panel = PANELS[row.key];
              return (
                <IntegrationRow
                  key={row.key}
                  label={row.label}
                  status={status(row.key)}
                  integrationKey={row.key}
                  defaultOpen={row.key === focusIntegration}
                >
                  <Panel {...panelProps} />
                </IntegrationRow>
              );
            })}
          </IntegrationGroup>
        ))}
      </div>
    </div>
  );
}
