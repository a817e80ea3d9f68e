import { useEffect, useRef, useState } from 'react';
import { SPLASH_HOLD_MS, SPLASH_QUOTES, splashProgress } from './splashTiming';

export interface SplashScreenProps {
  /** Called once, half a second after the bar is full. */
  onLoadComplete: () => void;
}

export function SplashScreen({ onLoadComplete }: SplashScreenProps) {
  const [quote] = useState(() => SPLASH_QUOTES[Math.floor(Math.random() * SPLASH_QUOTES.length)]);
  const [state, setState] = useState(() => splashProgress(0));
  const done = useRef(onLoadComplete);
  useEffect(() => {
    done.current = onLoadComplete;
  });

  useEffect(() => {
    const started = performance.now();
    let frame = 0;
    let hold: ReturnType<typeof setTimeout> | undefined;
    const tick = () => {
      const next = splashProgress(performance.now() - started);
      setState((s) => (s.progress === next.progress ? s : next));
      if (next.progress >= 100) {
        hold = setTimeout(() => done.current(), SPLASH_HOLD_MS);
        return;
      }
      frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(hold);
    };
  }, []);

  return (
    <div className="fixed inset-0 z-50 bg-black flex items-center justify-center" data-testid="splash">
      <div className="w-80 flex flex-col items-center text-center">
        <h1 className="text-5xl font-bold text-accent mb-8">Vantel</h1>
        <div
          className="w-full h-2 rounded-full bg-zinc-800 overflow-hidden"
          role="progressbar"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={Math.round(state.progress)}
        >
          <div className="h-full rounded-full bg-accent transition-[width] duration-300" style={{ width: `${state.progress}%` }} />
        </div>
        <p className="mt-4 text-sm text-gray-300">{state.message}</p>
        <p className="mt-8 text-sm italic text-gray-500">&ldquo;{quote}&rdquo;</p>
      </div>
    </div>
  );
}
