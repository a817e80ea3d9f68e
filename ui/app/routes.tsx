// The routes table: each path and the screen it loads on first visit. A screen
// area adds its rows here; any path not listed shows the home screen.
import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

export interface AppRoute {
  path: string;
  screen: LazyExoticComponent<ComponentType>;
}

const HomeScreen = lazy(() => import('../screens/decks/FirstPage').then((m) => ({ default: m.FirstPage })));

export const ROUTES: readonly AppRoute[] = [
  { path: '/', screen: HomeScreen },
  { path: '*', screen: HomeScreen },
];
