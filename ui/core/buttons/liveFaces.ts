// What the live faces of system monitor, microphone, system audio and URL
// buttons read from their configuration and the live feeds.

/** The latest machine statistics, as the canvas shows them. */
export interface SystemStatsSnapshot {
  cpu: number;
  memory: number;
  gpuName: string;
  /** null when the machine reports no GPU load. */
  gpuLoad: number | null;
}

export const EMPTY_SYSTEM_STATS: Readonly<SystemStatsSnapshot> = Object.freeze({ cpu: 0, memory: 0, gpuName: '', gpuLoad: 0 });

export interface MonitorReading {
  text: string;
  color: string;
  caption: string;
}

const CAPTIONS: Readonly<Record<string, string>> = { cpu: 'CPU', memory: 'RAM', gpu: 'GPU' };

function configText(config: Record<string, unknown> | undefined, key: string): string {
  const value = config?.[key];
  return typeof value === 'string' ? value : '';
}

export function systemMonitorReading(config: Record<string, unknown> | undefined, stats: SystemStatsSnapshot): MonitorReading {
  const metric = configText(config, 'metric') || 'cpu';
  const value = metric === 'cpu' ? stats.cpu : metric === 'memory' ? stats.memory : metric === 'gpu' ? stats.gpuLoad : 0;
  const caption = Object.hasOwn(CAPTIONS, metric) ? CAPTIONS[metric] : '';
  if (value === null) return { text: 'N/A', color: '#9CA3AF', caption };
  const color = value >= 80 ? '#EF4444' : value >= 60 ? '#FBBF24' : '#4ADE80';
  return { text: `${value}%`, color, caption };
}

const AUDIO_WORDS: Readonly<Record<string, string>> = {
  volume_up: 'VOL+',
  volume_down: 'VOL-',
  volume_mute: 'MUTE',
  media_play_pause: 'PLAY',
  media_next: 'NEXT',
  media_prev: 'PREV',
  media_stop: 'STOP',
};

export function audioCommandWord(config: Record<string, unknown> | undefined): string {
  const command = configText(config, 'audioCommand') || 'volume_mute';
  return Object.hasOwn(AUDIO_WORDS, command) ? AUDIO_WORDS[command] : command;
}

export function urlHostLabel(config: Record<string, unknown> | undefined): string {
  const url = configText(config, 'url');
  if (!url) return 'URL';
  try {
    const host = new URL(url).hostname;
    return host ? host.replace('www.', '') : 'URL';
  } catch {
    return 'URL';
  }
}

/** true muted, false live, null not known. */
export type MicState = boolean | null;

export interface MicFace {
  color: string;
  word: string;
  /** Draw the bar across the symbol. */
  crossed: boolean;
}

/** null is a microphone whose state could not be read: neither live nor muted. */
export function micFace(muted: MicState): MicFace {
  if (muted === null) return { color: '#9CA3AF', word: 'N/A', crossed: false };
  return muted ? { color: '#EF4444', word: 'MUTED', crossed: true } : { color: '#4ADE80', word: 'LIVE', crossed: false };
}
