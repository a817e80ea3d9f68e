// The live faces drawn over system monitor, microphone, system audio and URL
// buttons, centred on the face.
import { Mic } from 'lucide-react';
import type { ReactNode } from 'react';
import type { TextLook } from '../../core/buttons/faceStyle';
import { audioCommandWord, micFace, systemMonitorReading, urlHostLabel, type MicState, type SystemStatsSnapshot } from '../../core/buttons/liveFaces';

function Centred({ children }: { children: ReactNode }) {
  return <div className="pointer-events-none absolute inset-0 flex min-w-0 flex-col items-center justify-center overflow-clip px-1">{children}</div>;
}

export function SystemMonitorFace({ config, stats, text }: { config?: Record<string, unknown>; stats: SystemStatsSnapshot; text: TextLook }) {
  const reading = systemMonitorReading(config, stats);
  return (
    <Centred>
      <span
        className="font-bold leading-tight"
        style={{ color: reading.color, fontSize: text.fontSizePx ? `${text.fontSizePx}px` : '1.25rem', fontFamily: text.fontFamily }}
      >
        {reading.text}
      </span>
      <span className="text-[0.6rem] uppercase tracking-wide text-gray-400">{reading.caption}</span>
    </Centred>
  );
}

export function MicFace({ muted }: { muted: MicState }) {
  const face = micFace(muted);
  return (
    <Centred>
      <span className="relative inline-flex" aria-hidden>
        <Mic size={24} color={face.color} />
        {face.crossed && <span className="absolute left-1/2 top-1/2 h-[2px] w-[30px] -translate-x-1/2 -translate-y-1/2 rotate-45 rounded bg-[#EF4444]" />}
      </span>
      <span className="mt-0.5 text-[0.6rem] font-bold tracking-wide" style={{ color: face.color }}>
        {face.word}
      </span>
    </Centred>
  );
}

export function SystemAudioFace({ config, text }: { config?: Record<string, unknown>; text: TextLook }) {
  return (
    <Centred>
      <span className="font-bold text-amber-400" style={{ fontSize: text.fontSizePx ? `${text.fontSizePx}px` : '0.75rem' }}>
        {audioCommandWord(config)}
      </span>
    </Centred>
  );
}

export function UrlFace({ config }: { config?: Record<string, unknown> }) {
  return (
    <Centred>
      <span className="max-w-full truncate text-[0.65rem] text-gray-400">{urlHostLabel(config)}</span>
    </Centred>
  );
}
