// How a release-notes section looks by its icon key, alike on the What's New
// page and the dashboard: sparkles purple, lightning amber, wrench blue, bug red;
// any other key is lightning amber.
import { Bug, Sparkles, Wrench, Zap, type LucideIcon } from 'lucide-react';

export interface ReleaseLook {
  Icon: LucideIcon;
  /** The icon's colour. */
  iconClass: string;
  /** The item dots. */
  dotClass: string;
  /** The section button: 10 % background, 20 % border, the light shade for text. */
  tintClass: string;
}

const LOOKS: Record<string, ReleaseLook> = {
  sparkles: { Icon: Sparkles, iconClass: 'text-purple-400', dotClass: 'bg-purple-400', tintClass: 'bg-purple-500/10 border-purple-500/20 text-purple-300' },
  zap: { Icon: Zap, iconClass: 'text-amber-400', dotClass: 'bg-amber-400', tintClass: 'bg-amber-500/10 border-amber-500/20 text-amber-300' },
  wrench: { Icon: Wrench, iconClass: 'text-blue-400', dotClass: 'bg-blue-400', tintClass: 'bg-blue-500/10 border-blue-500/20 text-blue-300' },
  bug: { Icon: Bug, iconClass: 'text-red-400', dotClass: 'bg-red-400', tintClass: 'bg-red-500/10 border-red-500/20 text-red-300' },
};

export function releaseLook(icon: string): ReleaseLook {
  return Object.hasOwn(LOOKS, icon) ? LOOKS[icon] : LOOKS.zap;
}
