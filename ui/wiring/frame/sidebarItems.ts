// The sidebar's items, in order, and which one the current address highlights.
import {
  AppWindow,
  BookOpen,
  House,
  Image,
  LayoutGrid,
  LifeBuoy,
  Moon,
  Settings,
  Smartphone,
  Sparkles,
  Store,
  Wallpaper,
  type LucideIcon,
} from 'lucide-react';

export type SidebarItem =
  | { kind: 'route'; label: string; to: string; icon: LucideIcon; tour: string }
  | { kind: 'support'; label: string; icon: LucideIcon; tour: string };

export const SIDEBAR_ITEMS: readonly SidebarItem[] = [
  { kind: 'route', label: 'Dashboard', to: '/', icon: House, tour: 'nav-dashboard' },
  { kind: 'route', label: 'Devices', to: '/devices', icon: Smartphone, tour: 'nav-devices' },
  { kind: 'route', label: 'Profiles', to: '/profiles', icon: LayoutGrid, tour: 'nav-profiles' },
  { kind: 'route', label: 'Icons', to: '/icons', icon: Image, tour: 'nav-icons' },
  { kind: 'route', label: 'Backgrounds', to: '/backgrounds', icon: Wallpaper, tour: 'nav-backgrounds' },
  { kind: 'route', label: 'Screensaver', to: '/screensaver', icon: Moon, tour: 'nav-screensaver' },
  { kind: 'route', label: 'Window Presets', to: '/window-presets', icon: AppWindow, tour: 'nav-window-presets' },
  { kind: 'route', label: 'Guides', to: '/guides', icon: BookOpen, tour: 'nav-guides' },
  { kind: 'route', label: 'Marketplace', to: '/marketplace', icon: Store, tour: 'nav-marketplace' },
  { kind: 'route', label: "What's New", to: '/changelog', icon: Sparkles, tour: 'nav-changelog' },
  { kind: 'support', label: 'Support', icon: LifeBuoy, tour: 'nav-support' },
  { kind: 'route', label: 'Settings', to: '/settings', icon: Settings, tour: 'nav-settings' },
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
