import type { CSSProperties } from 'react';
import type { SettingsRecord } from '../../../core/stores/SettingsStore';
import type { ConnectionsModel } from '../../../core/integrations/ConnectionsModel';
import type { ConnectionsView } from '../../../core/integrations/registry';

/** What every integration panel is drawn from. */
export interface PanelProps {
  model: ConnectionsModel;
  view: ConnectionsView;
  settings: SettingsRecord;
  openLink: (url: string) => void;
}

/** The mark circles in each service's colour, where it has one. */
export const SERVICE_COLOURS: Record<string, CSSProperties> = {
  twitch: { backgroundColor: 'rgba(145, 71, 255, 0.3)', color: '#bf94ff' },
  kick: { backgroundColor: '#53fc18', color: '#000000' },
  spotify: { backgroundColor: '#1DB954' },
  discord: { backgroundColor: '#5865F2' },
  youtube: { backgroundColor: '#dc2626' },
  reddit: { backgroundColor: '#f97316' },
  bluesky: { backgroundColor: '#0ea5e9' },
  eve: { backgroundColor: '#2563eb' },
  govee: { backgroundColor: '#2563eb' },
  hue: { backgroundColor: '#f59e0b' },
};
