// The settings screen's tabs, in display order.
import { Database, Info, Monitor, Paintbrush, Plug, User, type LucideIcon } from 'lucide-react';

export type SettingsTabKey = 'general' | 'appearance' | 'account' | 'integrations' | 'data' | 'about';

export interface SettingsTab {
  key: SettingsTabKey;
  label: string;
  icon: LucideIcon;
}

export const SETTINGS_TABS: readonly SettingsTab[] = [
  { key: 'general', label: 'General', icon: Monitor },
  { key: 'appearance', label: 'Appearance', icon: Paintbrush },
  { key: 'account', label: 'Account', icon: User },
  { key: 'integrations', label: 'Integrations', icon: Plug },
  { key: 'data', label: 'Data', icon: Database },
  { key: 'about', label: 'About', icon: Info },
];
