// The guides' own three-step tour: a spotlight on one part of the page at a
// time, dimmed panels around it, and a tooltip with "Skip" and "Next". It
// takes all pointer input while it shows, and shows nothing until its target
// has been measured.
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { useEscape } from '../../kit/dialogHooks';
import { GUIDES_TOUR_STEPS, miniTourLayout, TOOLTIP_WIDTH, type Box } from './guides';

export interface GuidesMiniTourProps {
  step: number;
  /** The search field, the chip area and the result area. */
  targets: readonly RefObject<HTMLElement | null>[];
  onNext: () => void;
  onSkip: () => void;
}

// Until the tooltip has been drawn once, room is kept for a tooltip of about this height.
const TOOLTIP_GUESS = 150;
const MOVE = 'transition-all duration-[280ms] ease-out';

function boxOf(el: HTMLElement): Box {
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height };
}

export function GuidesMiniTour({ step, targets, onNext, onSkip }: GuidesMiniTourProps) {
  const [target, setTarget] = useState<Box | null>(null);
  const [view, setView] = useState({ width: window.innerWidth, height: window.innerHeight });
  const [tooltipHeight, setTooltipHeight] = useState(TOOLTIP_GUESS);
  const tooltip = useRef<HTMLDivElement>(null);
  const next = useRef<HTMLButtonElement>(null);
  const count = GUIDES_TOUR_STEPS.length;
  const last = step === count - 1;
  const content = GUIDES_TOUR_STEPS[step];

  // Measured once per step, and again when the window changes size.
  useLayoutEffect(() => {
    const measure = () => {
      const el = targets[step]?.current;
      setTarget(el ? boxOf(el) : null);
      setView({ width: window.innerWidth, height: window.innerHeight });
    };
    measure();
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  }, [step, targets]);

  useLayoutEffect(() => {
    if (tooltip.current) setTooltipHeight(tooltip.current.offsetHeight);
  }, [target, step]);

  useEffect(() => {
    if (target) next.current?.focus();
  }, [target, step]);

  useEscape(target !== null, onSkip);

  if (!target || !content) return null;
  const layout = miniTourLayout(target, view, tooltipHeight);
  const s = layout.spotlight;
  const right = s.left + s.width;
  const bottom = s.top + s.height;
  const panel = `fixed bg-black/70 ${MOVE}`;

  return (
    <div
      role="dialog"
      aria-modal="true"
      aria-label={`Onboarding step ${step + 1} of ${count}`}
      className="fixed inset-0 z-[60]"
      onKeyDown={(e) => {
        // Focus stays on the tooltip's two buttons.
        if (e.key !== 'Tab') return;
        const buttons = [...(tooltip.current?.querySelectorAll('button') ?? [])];
        const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
        e.preventDefault();
        buttons[(at + (e.shiftKey ? buttons.length - 1 : 1)) % buttons.length]?.focus();
      }}
    >
      <div aria-hidden className={panel} style={{ left: 0, top: 0, width: '100%', height: Math.max(0, s.top) }} />
      <div aria-hidden className={panel} style={{ left: 0, top: bottom, width: '100%', bottom: 0 }} />
      <div aria-hidden className={panel} style={{ left: 0, top: s.top, width: Math.max(0, s.left), height: s.height }} />
      <div aria-hidden className={panel} style={{ left: right, top: s.top, right: 0, height: s.height }} />
      <div
        aria-hidden
        className={`fixed rounded-lg border-2 border-amber-400 shadow-[0_0_16px_rgba(212,160,23,0.35)] ${MOVE}`}
        style={{ left: s.left, top: s.top, width: s.width, height: s.height }}
      />
      <div
        ref={tooltip}
        className={`fixed rounded-lg border border-edge bg-surface-raised p-4 shadow-2xl ${MOVE}`}
        style={{ left: layout.tooltip.left, top: layout.tooltip.top, width: TOOLTIP_WIDTH }}
      >
        <h2 className="font-bold text-white">{content.title}</h2>
        <p className="mt-1 text-sm text-gray-400">{content.subtitle}</p>
        <div className="mt-3 flex items-center gap-2">
          <span className="flex flex-1 gap-1.5">
            {GUIDES_TOUR_STEPS.map((_, i) => (
              <span
                key={i}
                aria-label={`Step ${i + 1} of ${count}`}
                aria-current={i === step ? 'step' : undefined}
                className={`h-2 w-2 rounded-full ${i === step ? 'bg-amber-400' : 'bg-gray-600'}`}
              />
            ))}
          </span>
          <button
            type="button"
            aria-label="Skip onboarding tour"
            onClick={onSkip}
            className="rounded px-2 py-1 text-sm text-gray-400 hover:text-white focus:outline-none focus-visible:ring-2 focus-visible:ring-amber-400"
          >
            Skip
          </button>
          <button
            ref={next}
            type="button"
            aria-label={last ? 'Finish onboarding tour' : 'Next onboarding step'}
            onClick={onNext}
            className="rounded bg-amber-500 px-3 py-1 text-sm font-semibold text-black hover:bg-amber-600 focus:outline-none focus-visible:ring-2 focus-visible:ring-white"
          >
            {last ? 'Got it!' : 'Next'}
          </button>
        </div>
      </div>
    </div>
  );
}
