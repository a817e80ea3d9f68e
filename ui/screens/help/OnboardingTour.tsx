// The first-run tour over every screen: it opens each step's route, dims the
// window, frames the step's target and explains it in a floating card. Pointer
// input goes through to the screens everywhere but the card, so the steps that
// wait for the user (open the pairing dialog, a profile, a page, select a
// button) can be done while the tour is up.
import { ChevronDown, ChevronLeft, ChevronRight, ChevronUp, Loader2, Map as MapIcon, Sparkles } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { useNavigate } from 'react-router-dom';
import { useStores } from '../../wiring/stores';
import { useStore } from '../../wiring/useStore';
import { domTourPage } from './domTourPage';
import { CARD_HEIGHT_GUESS, cardLayout, frameRect, type Arrow } from './tourLayout';
import { TourSession, type TourPage } from './TourSession';
import { paragraphsOf, progressOf, stepHeader } from './tourSteps';

export interface OnboardingTourProps {
  onDismiss: () => void;
  /** The page the tour runs over; the document and the router by default (tests pass their own). */
  page?: TourPage;
}

const CARD_COLOUR = '#27272a';

function windowSize() {
  return { width: window.innerWidth, height: window.innerHeight };
}

/** The arrow as a CSS triangle in the card's colour, pointing from the card at the target. */
function arrowStyle(a: Arrow): CSSProperties {
  const base = { position: 'fixed' as const, top: a.top, left: a.left, width: 0, height: 0, borderStyle: 'solid', borderColor: 'transparent' };
  const half = a.side === 'right' || a.side === 'left' ? a.height / 2 : a.width / 2;
  const depth = a.side === 'right' || a.side === 'left' ? a.width : a.height;
  switch (a.side) {
    case 'right': // card right of the target: points left
      return { ...base, borderWidth: `${half}px ${depth}px ${half}px 0`, borderRightColor: CARD_COLOUR };
    case 'left':
      return { ...base, borderWidth: `${half}px 0 ${half}px ${depth}px`, borderLeftColor: CARD_COLOUR };
    case 'bottom': // card below: points up
      return { ...base, borderWidth: `0 ${half}px ${depth}px ${half}px`, borderBottomColor: CARD_COLOUR };
    case 'top':
      return { ...base, borderWidth: `${depth}px ${half}px 0 ${half}px`, borderTopColor: CARD_COLOUR };
  }
}

export function OnboardingTour({ onDismiss, page }: OnboardingTourProps) {
  const { settingsStore } = useStores();
  const navigate = useNavigate();
  const [session] = useState(() => new TourSession({ page: page ?? domTourPage(document), settings: settingsStore }));
  useEffect(() => session.setNavigate(navigate), [session, navigate]);
  useEffect(() => session.setOnDismiss(onDismiss), [session, onDismiss]);
  useEffect(() => {
    session.start();
    return () => session.stop();
  }, [session]);

  // The highlight follows its target when the window changes size or anything scrolls.
  const [win, setWin] = useState(windowSize);
  useEffect(() => {
    const onResize = () => {
      setWin(windowSize());
      session.remeasure();
    };
    const onScroll = () => session.remeasure();
    window.addEventListener('resize', onResize);
    window.addEventListener('scroll', onScroll, true);
    return () => {
      window.removeEventListener('resize', onResize);
      window.removeEventListener('scroll', onScroll, true);
    };
  }, [session]);

  const v = useStore(session, (s) => s.view);
  const waiting = useStore(session, (s) => s.waiting);
  const step = session.steps[v.index];
  const count = session.count;
  const first = v.index === 0;
  const last = v.index === count - 1;
  // The card folds down to one line while the user works on the screen behind it; the next step unfolds it.
  const [foldedAt, setFoldedAt] = useState<number | null>(null);
  const folded = foldedAt === v.index && !first;

  const card = useRef<HTMLDivElement>(null);
  const [cardHeight, setCardHeight] = useState(CARD_HEIGHT_GUESS);
  useLayoutEffect(() => {
    const el = card.current;
    if (!el) return;
    const measure = () => setCardHeight(el.scrollHeight || CARD_HEIGHT_GUESS);
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, [v.cardVisible, v.index, folded]);

  // The first button of the card takes the focus when a step is shown.
  const primary = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (v.cardVisible) primary.current?.focus({ preventScroll: true });
  }, [v.cardVisible, v.index]);

  const layout = cardLayout({
    placement: folded ? 'bottom-screen' : step.placement,
    highlight: v.highlight,
    waiting: step.waitFor !== undefined,
    window: win,
    cardHeight,
  });
  const frame = v.highlight ? frameRect(v.highlight, win) : null;

  return (
    <div
      role="dialog"
      aria-label="Onboarding Tour"
      data-tour-step={step.id}
      data-tour-under-dialog={v.underDialog || undefined}
      // Dialogs sit at z-50: beneath one while the user works in it for a waiting step.
      className={`pointer-events-none fixed inset-0 ${v.underDialog ? 'z-[49]' : 'z-[52]'}`}
    >
      {/* The base layer dims the window; a highlight's shadow dims the rest again. */}
      <div aria-hidden className="absolute inset-0 bg-black/30" />
      {frame && (
        <div
          aria-hidden
          data-tour-highlight
          className="fixed rounded-lg border-2 border-white/80 transition-all duration-300 ease-out"
          style={{ top: frame.top, left: frame.left, width: frame.width, height: frame.height, boxShadow: '0 0 0 9999px rgba(0, 0, 0, 0.3)' }}
        />
      )}
      {v.cardVisible && frame && layout.arrow && !folded && <div aria-hidden data-tour-arrow={layout.arrow.side} style={arrowStyle(layout.arrow)} />}
      {v.cardVisible && (
        <div
          ref={card}
          key={v.index}
          data-tour-card
          className="pointer-events-auto fixed flex flex-col overflow-y-auto rounded-xl border border-white/10 text-gray-100 shadow-2xl"
          style={{
            top: layout.top,
            left: layout.left,
            width: layout.width,
            maxHeight: layout.maxHeight,
            backgroundColor: CARD_COLOUR,
            animation: 'fade-in 150ms ease-out',
            transition: 'top 300ms ease-out, left 300ms ease-out',
          }}
        >
          <div className="h-1 w-full shrink-0 overflow-hidden rounded-t-xl bg-white/10">
            <div
              role="progressbar"
              aria-label="Tour progress"
              aria-valuemin={0}
              aria-valuemax={count - 1}
              aria-valuenow={v.index}
              className="h-full bg-amber-400 transition-[width] duration-500 ease-out"
              style={{ width: `${progressOf(v.index, count) * 100}%` }}
            />
          </div>
          <div className={`flex flex-col ${folded ? 'gap-1 px-4 py-2' : 'gap-3 p-5'}`}>
            <div className="flex items-center gap-2 text-xs text-gray-400">
              <span className="flex-1">{stepHeader(v.index, count)}</span>
              {!first && (
                <button type="button" onClick={() => session.skipTour()} className="rounded px-1 hover:text-white focus-visible:outline-2 focus-visible:outline-amber-400">
                  Skip tour
                </button>
              )}
              {!first && (
                <button
                  type="button"
                  aria-label={folded ? 'Unfold the tour card' : 'Fold the tour card'}
                  aria-expanded={!folded}
                  title={folded ? 'Show the step' : 'Fold this card out of the way'}
                  onClick={() => setFoldedAt(folded ? null : v.index)}
                  className="rounded p-0.5 hover:bg-white/10 hover:text-white focus-visible:outline-2 focus-visible:outline-amber-400"
                >
                  {folded ? <ChevronUp size={16} aria-hidden /> : <ChevronDown size={16} aria-hidden />}
                </button>
              )}
            </div>
            {folded ? (
              <div className="flex items-center gap-2">
                <h2 className="flex-1 truncate text-sm font-bold text-white">{step.title}</h2>
                {waiting && (
                  <span className="flex items-center gap-2 text-xs text-amber-300" role="status">
                    <span aria-hidden className="h-2 w-2 animate-pulse rounded-full bg-amber-400" /> Waiting for you...
                  </span>
                )}
              </div>
            ) : (
              <>
                {!frame && (
                  <span aria-hidden className="flex h-10 w-10 items-center justify-center rounded-full bg-amber-400/15 text-amber-400">
                    {last ? <Sparkles size={20} /> : <MapIcon size={20} />}
                  </span>
                )}
                <h2 className="text-lg font-bold text-white">{step.title}</h2>
                {paragraphsOf(step.content).map((p, i) => (
                  <p key={i} className="text-sm leading-relaxed text-gray-300">
                    {p}
                  </p>
                ))}
                {step.bullets && (
                  <ul className="grid grid-cols-2 gap-x-4 gap-y-1 text-sm text-gray-300">
                    {step.bullets.map((b) => (
                      <li key={b} className="flex items-center gap-2">
                        <span aria-hidden className="h-1.5 w-1.5 shrink-0 rounded-full bg-amber-400" />
                        {b}
                      </li>
                    ))}
                  </ul>
                )}
                {step.note && <p className="text-xs italic text-gray-400">{step.note}</p>}
                {v.targetMissing && (
                  <p role="status" className="rounded-md border border-amber-400/30 bg-amber-400/10 px-3 py-2 text-xs text-amber-200">
                    This part of the screen is not showing right now (its screen is not open, or did not load). You can go on with the tour or end it.
                  </p>
                )}
                {waiting && (
                  <div className="flex items-center gap-2 text-sm text-amber-300" role="status">
                    <span aria-hidden className="h-2 w-2 animate-pulse rounded-full bg-amber-400" />
                    <span>Waiting for you...</span>
                    <button type="button" onClick={() => session.skipStep()} className="ml-auto text-xs text-gray-400 underline hover:text-white">
                      Skip this step
                    </button>
                  </div>
                )}
                {v.navigating && (
                  <div className="flex items-center gap-2 text-xs text-gray-400" role="status">
                    <Loader2 size={14} aria-hidden className="animate-spin" /> Navigating...
                  </div>
                )}
                {first ? (
                  <div className="flex flex-col gap-2">
                    <button
                      ref={primary}
                      type="button"
                      onClick={() => session.next()}
                      className="flex w-full items-center justify-center gap-2 rounded-md bg-amber-500 px-4 py-2 text-sm font-semibold text-black hover:bg-amber-400 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-white"
                    >
                      <Sparkles size={16} aria-hidden /> Take the Tour
                    </button>
                    <button type="button" onClick={() => session.skipTour()} className="w-full rounded-md px-4 py-2 text-sm text-gray-400 hover:text-white">
                      Skip for Now
                    </button>
                  </div>
                ) : last ? (
                  <button
                    ref={primary}
                    type="button"
                    onClick={() => session.finish()}
                    className="flex w-full items-center justify-center gap-2 rounded-md bg-amber-500 px-4 py-2 text-sm font-semibold text-black hover:bg-amber-400 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-white"
                  >
                    Get Started <ChevronRight size={16} aria-hidden />
                  </button>
                ) : (
                  <div className="flex items-center justify-between gap-2">
                    <button type="button" onClick={() => session.back()} className="flex items-center gap-1 rounded-md px-3 py-2 text-sm text-gray-300 hover:bg-white/10 hover:text-white">
                      <ChevronLeft size={16} aria-hidden /> Back
                    </button>
                    <button
                      ref={primary}
                      type="button"
                      onClick={() => session.next()}
                      disabled={waiting}
                      className={`flex items-center gap-1 rounded-md px-4 py-2 text-sm font-semibold focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-white ${
                        waiting ? 'cursor-not-allowed bg-gray-600 text-gray-400' : 'bg-amber-500 text-black hover:bg-amber-400'
                      }`}
                    >
                      Next <ChevronRight size={16} aria-hidden />
                    </button>
                  </div>
                )}
              </>
            )}
          </div>
        </div>
      )}
    </div>
  );
}
