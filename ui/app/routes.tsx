// The routes table: each path and the screen it loads on first visit. A screen
// area replaces its row's stand-in with its own screen; any path not listed
// shows the dashboard. Every screen gets the link's status.
import { lazy, type ComponentType } from 'react';
import type { ScreenProps } from '../wiring/screenProps';
import { ONBOARDING_TOUR } from './tour';

export interface AppRoute {
  path: string;
  screen: ComponentType<ScreenProps>;
}

const Pending = lazy(() => import('./PendingScreen'));

// A screen not built yet: its frame and title, loaded like any screen.
function pending(title: string): ComponentType<ScreenProps> {
  const Screen = (props: ScreenProps) => <Pending title={title} {...props} />;
  Screen.displayName = `Pending(${title})`;
  return Screen;
}

const DashboardPage = lazy(() => import('../screens/decks/DashboardPage').then((m) => ({ default: m.DashboardPage })));
const ProfilesPage = lazy(() => import('../screens/decks/ProfilesPage').then((m) => ({ default: m.ProfilesPage })));
const ProfileDetailPage = lazy(() => import('../screens/decks/ProfileDetailPage').then((m) => ({ default: m.ProfileDetailPage })));
const PageEditorRoute = lazy(() => import('./PageEditorRoute').then((m) => ({ default: m.PageEditorRoute })));
const DevicesPage = lazy(() => import('../screens/decks/DevicesPage').then((m) => ({ default: m.DevicesPage })));
const IntegrationGuidesPage = lazy(() => import('../screens/help/IntegrationGuidesPage').then((m) => ({ default: m.IntegrationGuidesPage })));
const WindowPresetsPage = lazy(() => import('../screens/presets/WindowPresetsPage').then((m) => ({ default: m.WindowPresetsPage })));
const WhatsNewPage = lazy(() => import('../screens/help/WhatsNewPage').then((m) => ({ default: m.WhatsNewPage })));
const Settings = lazy(() => import('../screens/settings/SettingsScreen').then((m) => ({ default: m.SettingsScreen })));
// "Restart Tour" is offered once there is a tour to restart.
const SettingsScreen = (props: ScreenProps) => <Settings {...props} tourAvailable={ONBOARDING_TOUR !== null} />;

export const ROUTES: readonly AppRoute[] = [
  { path: '/', screen: DashboardPage },
  { path: '/profiles', screen: ProfilesPage },
  { path: '/profiles/:profileId', screen: ProfileDetailPage },
  { path: '/profiles/:profileId/pages/:pageId', screen: PageEditorRoute },
  { path: '/devices', screen: DevicesPage },
  { path: '/icons', screen: pending('Icons') },
  { path: '/backgrounds', screen: pending('Backgrounds') },
  { path: '/screensaver', screen: pending('Screensaver') },
  { path: '/window-presets', screen: WindowPresetsPage },
  { path: '/marketplace', screen: pending('Marketplace') },
  { path: '/guides', screen: IntegrationGuidesPage },
  { path: '/changelog', screen: WhatsNewPage },
  { path: '/settings', screen: SettingsScreen },
  { path: '*', screen: DashboardPage },
];
