// Catching keys from the window for the key recorders (a shortcut's combination,
// a macro keystroke's key): while active, every key press and release is caught
// before anything else sees it and fed to one recording until it catches a key.
import { Keyboard } from 'lucide-react';
import { useEffect, useRef } from 'react';
import { KeyRecording, type RecordedKey } from '../../../core/actions/keyCombo';

/** Calls `onCaught` once with what the recording caught; the caller then ends it. */
export function useKeyCapture(active: boolean, onCaught: (caught: RecordedKey) => void): void {
  // The recording outlives draws; the latest callback is the one told.
  const report = useRef(onCaught);
  useEffect(() => {
    report.current = onCaught;
  }, [onCaught]);

  useEffect(() => {
    if (!active) return;
    const recording = new KeyRecording();
    const take = (e: KeyboardEvent, caught: RecordedKey | null) => {
      e.preventDefault();
      e.stopPropagation();
      if (caught) report.current(caught);
    };
    const down = (e: KeyboardEvent) => take(e, recording.keyDown(e));
    const up = (e: KeyboardEvent) => take(e, recording.keyUp(e.key));
    window.addEventListener('keydown', down, true);
    window.addEventListener('keyup', up, true);
    return () => {
      window.removeEventListener('keydown', down, true);
      window.removeEventListener('keyup', up, true);
    };
  }, [active]);
}

/** The keys as chips joined by "+", or `none` in their place. */
export function KeyChips({ keys, none, label }: { keys: readonly string[]; none: string; label: string }) {
  return (
    <div className="flex min-h-8 flex-wrap items-center gap-1 rounded border border-[#52525B] bg-[#3F3F46] px-2 py-1" aria-label={label} role="group">
      {keys.length === 0 ? (
        <span className="text-xs italic text-gray-500">{none}</span>
      ) : (
        keys.map((key, i) => (
          <span key={i} className="flex items-center gap-1">
            {i > 0 && <span className="text-xs text-gray-500">+</span>}
            <kbd className="rounded border border-[#71717A] bg-[#27272A] px-1.5 py-0.5 font-mono text-[11px] text-white">{key}</kbd>
          </span>
        ))
      )}
    </div>
  );
}

/** The button that starts and stops catching, pulsing red while it waits. */
export function CaptureButton({ waiting, idle, busy, onClick }: { waiting: boolean; idle: string; busy: string; onClick(): void }) {
  return (
    <button
      type="button"
      aria-pressed={waiting}
      onClick={onClick}
      className={`flex items-center gap-1.5 rounded px-2 py-1.5 text-xs font-medium ${
        waiting ? 'animate-pulse bg-red-600 text-white' : 'border border-[#52525B] text-gray-200 hover:border-accent'
      }`}
    >
      <Keyboard size={14} aria-hidden="true" />
      {waiting ? busy : idle}
    </button>
  );
}
