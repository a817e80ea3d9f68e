// The settings screen: its tabs, the deep link into one integration row, and the
// integrations' connections for as long as it is open.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { useSearchParams } from 'react-router-dom';
import type { ScreenProps } from '../../wiring/screenProps';
import { PageLayout } from '../../wiring/frame/PageLayout';
import { useServices } from '../../wiring/services';
import { useStores } from '../../wiring/stores';
import { useStore, useStoreVersion } from '../../wiring/useStore';
import { defaultChannel, type BackendChannel } from '../../core/services/backendChannel';
import { openExternal } from '../../core/shell';
import { getAppVersion } from '../../core/shell/app';
import { AboutTab } from './AboutTab';
import { AccountTab } from './account/AccountTab';
import { useAccountSession } from './account/useAccountSession';
import { AppearanceTab } from './appearance/AppearanceTab';
import { DataTab } from './data/DataTab';
import { ConnectionsModel } from '../../core/integrations/ConnectionsModel';
import { GeneralTab } from './GeneralTab';
import { IntegrationsTab } from './integrations/IntegrationsTab';
import { SETTINGS_TABS, type SettingsTabKey } from './settingsTabs';

export interface SettingsScreenProps extends ScreenProps {
  /** The backend as the integrations reach it; the shared link by default. */
  channel?: BackendChannel;
  /** Opens an address outside the UI: the system browser inside the shell, a new window elsewhere. */
  openLink?: (url: string) => Promise<void> | void;
}

/** Scrolls `pane` so that the row of `key` sits at its top, when that row is on screen. */
function scrollToRow(pane: HTMLElement, key: string): void {
  const row = [...pane.querySelectorAll<HTMLElement>('[data-integration]')].find((el) => el.dataset.integration === key);
  if (!row) return;
  const top = row.getBoundingClientRect().top - pane.getBoundingClientRect().top + pane.scrollTop;
  pane.scrollTo?.({ top, behavior: 'smooth' });
}

export function SettingsScreen({ connectionStatus, channel = defaultChannel, openLink = openExternal }: SettingsScreenProps) {
  const { settingsStore, integrationStatusStore } = useStores();
  const { accountService } = useServices();
  const [params] = useSearchParams();
  const focusKey = params.get('integration') || null;
  // The tab, the groups and the rows follow the address the screen opened with.
  const [openedFor] = useState(focusKey);
  const [activeTab, setActiveTab] = useState<SettingsTabKey>(openedFor ? 'integrations' : 'general');
  const [appVersion, setAppVersion] = useState('');
  const [model] = useState(
    () =>
      new ConnectionsModel({
        channel,
        settings: settingsStore,
        integrations: integrationStatusStore,
        openExternal: openLink,
      }),
  );
  const pane = useRef<HTMLDivElement>(null);
  const account = useAccountSession(settingsStore, accountService, openLink);
  useStoreVersion(integrationStatusStore);
  useStore(settingsStore, (s) => s.getSettings());

  useEffect(() => {
    if (!focusKey) return;
    const frame = requestAnimationFrame(() => {
      if (pane.current) scrollToRow(pane.current, focusKey);
    });
    return () => cancelAnimationFrame(frame);
  }, [focusKey]);

  useEffect(() => {
    let live = true;
    // Only the shell knows the program's version: outside it, and when it does not answer, "unknown".
    void getAppVersion().then((version) => {
      if (live) setAppVersion(version ?? 'unknown');
    });
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    model.open();
    return () => model.close();
  }, [model]);

  useEffect(() => {
    model.linkStatus(connectionStatus);
  }, [model, connectionStatus]);

  const openGuideLink = (url: string) => {
    void Promise.resolve()
      .then(() => openLink(url))
      .catch((err: unknown) => console.error('Could not open link:', err));
  };

  // Tabs whose content this version has; the others stay out of the bar until it does.
  const content: Partial<Record<SettingsTabKey, () => ReactNode>> = {
    general: () => <GeneralTab connectionStatus={connectionStatus} />,
    appearance: () => <AppearanceTab />,
    account: () => <AccountTab session={account} />,
    integrations: () => <IntegrationsTab model={model} focusIntegration={openedFor} openLink={openGuideLink} />,
    data: () => <DataTab />,
    about: () => <AboutTab appVersion={appVersion} />,
  };
  const tabs = SETTINGS_TABS.filter((tab) => content[tab.key]);
  const active = tabs.find((tab) => tab.key === activeTab) ?? tabs[0];

  return (
    <PageLayout title="Settings" connectionStatus={connectionStatus}>
      <div className="flex h-full gap-4 lg:gap-6 min-h-0">
        {/* On narrow windows the tabs show their icons only. */}
        <nav aria-label="Settings" className="w-11 lg:w-48 shrink-0 flex flex-col gap-1">
          {tabs.map((tab) => {
            const Icon = tab.icon;
            const selected = tab.key === active.key;
            return (
              <button
                key={tab.key}
                type="button"
                data-settings-tab={tab.key}
                data-tour={`settings-tab-${tab.key}`}
                aria-current={selected ? 'page' : undefined}
                title={tab.label}
                onClick={() => setActiveTab(tab.key)}
                className={`flex items-center gap-3 px-3 py-2 rounded-md text-sm text-left transition-colors ${
                  selected ? 'bg-accent text-white' : 'text-gray-400 hover:bg-surface-hover hover:text-white'
                }`}
              >
                <Icon size={17} aria-hidden="true" className="shrink-0" />
                <span className="hidden lg:inline">{tab.label}</span>
              </button>
            );
          })}
        </nav>
        <div ref={pane} className="flex-1 min-w-0 overflow-y-auto pr-2">
          <h2 className="text-2xl font-bold mb-4">{active.label}</h2>
          {content[active.key]?.()}
        </div>
      </div>
    </PageLayout>
  );
}
