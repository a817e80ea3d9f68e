// The sidebar's items, in order, and which one the current address highlights.

/** An item's icon: lucide's of that name, drawn by sidebarIcons.css. */
export type SidebarIcon = 'house' | 'smartphone' | 'layout-grid' | 'image' | 'wallpaper' | 'moon' | 'app-window' | 'book-open' | 'store' | 'sparkles' | 'life-buoy' | 'settings';

export type SidebarItem =
  | { kind: 'route'; label: string; to: string; icon: SidebarIcon; tour: string }
  | { kind: 'support'; label: string; icon: SidebarIcon; tour: string };

export const SIDEBAR_ITEMS: readonly SidebarItem[] = [
  { kind: 'route', label: 'Dashboard', to: '/', icon: 'house', tour: 'nav-dashboard' },
  { kind: 'route', label: 'Devices', to: '/devices', icon: 'smartphone', tour: 'nav-devices' },
  { kind: 'route', label: 'Profiles', to: '/profiles', icon: 'layout-grid', tour: 'nav-profiles' },
  { kind: 'route', label: 'Icons', to: '/icons', icon: 'image', tour: 'nav-icons' },
  { kind: 'route', label: 'Backgrounds', to: '/backgrounds', icon: 'wallpaper', tour: 'nav-backgrounds' },
  { kind: 'route', label: 'Screensaver', to: '/screensaver', icon: 'moon', tour: 'nav-screensaver' },
  { kind: 'route', label: 'Window Presets', to: '/window-presets', icon: 'app-window', tour: 'nav-window-presets' },
  { kind: 'route', label: 'Guides', to: '/guides', icon: 'book-open', tour: 'nav-guides' },
  { kind: 'route', label: 'Marketplace', to: '/marketplace', icon: 'store', tour: 'nav-marketplace' },
  { kind: 'route', label: "What's New", to: '/changelog', icon: 'sparkles', tour: 'nav-changelog' },
  { kind: 'support', label: 'Support', icon: 'life-buoy', tour: 'nav-support' },
  { kind: 'route', label: 'Settings', to: '/settings', icon: 'settings', tour: 'nav-settings' },
];

/**
 * Whether a route item is highlighted at `path`: the same address, or, for
 * anything but "/", an address below it. Letter case does not count.
 */
export function isItemActive(path: string, target: string): boolean {
  const p = path.toLowerCase();
  const t = target.toLowerCase();
  return p === t || (t !== '/' && p.startsWith(t + '/'));
}
