// The editor's live recording: started and stopped here, ended by Escape in the
// window, by another recording starting and by the editor closing. The
// recorded list lives in the recorder's session, outside the view, and each key
// reports the whole list through the latest callback.
import { useCallback, useEffect, useRef, useState } from 'react';
import { macroRecorderFor, type MacroRecordingSession } from '../../../core/actions/macroRecording';
import { useLiveFeeds } from '../../../wiring/liveFeeds';
import { useServices } from '../../../wiring/services';

export interface MacroRecordingView {
  recording: boolean;
  /** Keystroke steps in the recorded list, those there before included. */
  captured: number;
  start(steps: readonly unknown[]): void;
  stop(): void;
  /** The list edits start from: the recorded one while a recording (or its stop) is under way. */
  current(steps: readonly unknown[]): readonly unknown[];
  /** An edit made while recording: keys append to its result. */
  edited(steps: readonly unknown[]): void;
}

export function useMacroRecording(report: (steps: unknown[]) => void): MacroRecordingView {
  const { commands } = useServices();
  const { pushes } = useLiveFeeds();
  const recorder = macroRecorderFor(commands, pushes);
  const [recording, setRecording] = useState(false);
  const [captured, setCaptured] = useState(0);
  const session = useRef<MacroRecordingSession | null>(null);
  const latestReport = useRef(report);
  useEffect(() => {
    latestReport.current = report;
  }, [report]);

  const start = useCallback(
    (steps: readonly unknown[]) => {
      const started: MacroRecordingSession = recorder.start(steps, {
        recorded: (list, keystrokes) => {
          setCaptured(keystrokes);
          latestReport.current([...list]);
        },
        ended: () => {
          if (session.current === started) setRecording(false);
        },
      });
      session.current = started;
      setCaptured(started.steps.keystrokes);
      setRecording(true);
    },
    [recorder],
  );
  const stop = useCallback(() => session.current?.stop(), []);

  useEffect(() => {
    if (!recording) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopPropagation();
      session.current?.stop();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [recording]);

  // The editor closing (another type, another button, the panel closed) ends it.
  useEffect(() => () => session.current?.detach(), []);

  const live = () => (session.current && !session.current.done ? session.current : null);
  return {
    recording,
    captured,
    start,
    stop,
    current: (steps) => live()?.steps.list ?? steps,
    edited: (steps) => live()?.steps.replace(steps),
  };
}
