// The routes table: each path and the screen it loads on first visit; any path
// not listed shows the dashboard. Every screen gets the link's status.
import { lazy, type ComponentType } from 'react';
import type { ScreenProps } from '../wiring/screenProps';
import { EDITOR_PATH } from '../screens/editor/pageTabs';

export interface AppRoute {
  path: string;
  screen: ComponentType<ScreenProps>;
}

const DashboardPage = lazy(() => import('../screens/decks/DashboardPage').then((m) => ({ default: m.DashboardPage })));
const Profiles = lazy(() => import('../screens/decks/ProfilesPage').then((m) => ({ default: m.ProfilesPage })));
const PublishDialog = lazy(() => import('../screens/content/PublishDialog').then((m) => ({ default: m.PublishDialog })));
// The profile cards publish through the content area's dialog.
const ProfilesPage = (props: ScreenProps) => <Profiles {...props} publishDialog={PublishDialog} />;
const ProfileDetailPage = lazy(() => import('../screens/decks/ProfileDetailPage').then((m) => ({ default: m.ProfileDetailPage })));
const PageEditorRoute = lazy(() => import('./PageEditorRoute').then((m) => ({ default: m.PageEditorRoute })));
const DevicesPage = lazy(() => import('../screens/decks/DevicesPage').then((m) => ({ default: m.DevicesPage })));
const IntegrationGuidesPage = lazy(() => import('../screens/help/IntegrationGuidesPage').then((m) => ({ default: m.IntegrationGuidesPage })));
const WindowPresetsPage = lazy(() => import('../screens/presets/WindowPresetsPage').then((m) => ({ default: m.WindowPresetsPage })));
const WhatsNewPage = lazy(() => import('../screens/help/WhatsNewPage').then((m) => ({ default: m.WhatsNewPage })));
const MarketplacePage = lazy(() => import('../screens/marketplace/MarketplacePage').then((m) => ({ default: m.MarketplacePage })));
const IconsPage = lazy(() => import('../screens/content/IconsPage').then((m) => ({ default: m.IconsPage })));
const BackgroundsPage = lazy(() => import('../screens/content/BackgroundsPage').then((m) => ({ default: m.BackgroundsPage })));
const ScreensaverPage = lazy(() => import('../screens/content/ScreensaverPage').then((m) => ({ default: m.ScreensaverPage })));
const SettingsScreen = lazy(() => import('../screens/settings/SettingsScreen').then((m) => ({ default: m.SettingsScreen })));

export const ROUTES: readonly AppRoute[] = [
  { path: '/', screen: DashboardPage },
  { path: '/profiles', screen: ProfilesPage },
  { path: '/profiles/:profileId', screen: ProfileDetailPage },
  { path: EDITOR_PATH, screen: PageEditorRoute },
  { path: '/devices', screen: DevicesPage },
  { path: '/icons', screen: IconsPage },
  { path: '/backgrounds', screen: BackgroundsPage },
  { path: '/screensaver', screen: ScreensaverPage },
  { path: '/window-presets', screen: WindowPresetsPage },
  { path: '/marketplace', screen: MarketplacePage },
  { path: '/guides', screen: IntegrationGuidesPage },
  { path: '/changelog', screen: WhatsNewPage },
  { path: '/settings', screen: SettingsScreen },
  { path: '*', screen: DashboardPage },
];
