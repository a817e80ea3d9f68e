// The two short tones of the dialogs, drawn with the Web Audio API. One audio
// context serves both, made on first use; any audio failure is ignored.

type AudioContextClass = typeof AudioContext;

let context: AudioContext | null = null;

function audio(): AudioContext | null {
  if (!context) {
    const Ctor = (globalThis as { AudioContext?: AudioContextClass; webkitAudioContext?: AudioContextClass }).AudioContext ??
      (globalThis as { webkitAudioContext?: AudioContextClass }).webkitAudioContext;
    if (!Ctor) return null;
    context = new Ctor();
  }
  return context;
}

interface Note {
  type: OscillatorType;
  from: number;
  /** Frequency at the end of the slide; none keeps it. */
  to?: number;
  slide?: number;
  start: number;
  gain: number;
  fade: number;
  stop: number;
}

function play(notes: Note[]): void {
  try {
    const ctx = audio();
    if (!ctx) return;
    const t = ctx.currentTime;
    for (const n of notes) {
      const osc = ctx.createOscillator();
      const gain = ctx.createGain();
      osc.type = n.type;
      osc.frequency.setValueAtTime(n.from, t + n.start);
      if (n.to !== undefined) osc.frequency.exponentialRampToValueAtTime(n.to, t + n.start + (n.slide ?? 0));
      gain.gain.setValueAtTime(n.gain, t + n.start);
      gain.gain.exponentialRampToValueAtTime(0.001, t + n.start + n.fade);
      osc.connect(gain);
      gain.connect(ctx.destination);
      osc.start(t + n.start);
      osc.stop(t + n.start + n.stop);
    }
  } catch {
    // no sound then
  }
}

/** 440 Hz sliding down to 220 Hz: a destructive action was confirmed. */
export function playDangerTone(): void {
  play([{ type: 'sine', from: 440, to: 220, slide: 0.2, start: 0, gain: 0.07, fade: 0.25, stop: 0.25 }]);
}

/** Two soft falling notes: a dialog opened. */
export function playOpenTone(): void {
  play([
    { type: 'triangle', from: 380, start: 0, gain: 0.05, fade: 0.15, stop: 0.15 },
    { type: 'triangle', from: 340, start: 0.12, gain: 0.05, fade: 0.15, stop: 0.15 },
  ]);
}
