// The integration guides: a grid of integrations filtered by category, one
// integration's capabilities filtered by kind and subcategory, and a search
// across every capability. Everything comes from the built-in catalogue; the
// page sends no request. A three-step mini tour shows the first time.
import { BookOpen, ChevronLeft, Search, X } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState } from 'react';
import { browserStorage } from '../../core/browserStorage';
import type { CapabilityKind } from '../../core/help/capability';
import { PageLayout } from '../../wiring/frame/PageLayout';
import type { ScreenProps } from '../../wiring/screenProps';
import { useTourControl } from '../../wiring/tour';
import { ChipRow, PILL } from './ChipRow';
import { CapabilityList } from './CapabilityList';
import { GuidesMiniTour } from './GuidesMiniTour';
import { IntegrationCard } from './IntegrationCard';
import {
  countText,
  deriveGuides,
  GUIDE_CATEGORIES,
  GUIDES_ONBOARDED_KEY,
  GUIDES_TOUR_STEPS,
  guidesReducer,
  INITIAL_GUIDES_STATE,
  isDisabled,
} from './guides';
import './guides.css';

const TOUR_DELAY_MS = 350;

const KIND_CHIPS: readonly { id: CapabilityKind; label: string; activeClass: string }[] = [
  { id: 'action', label: 'Actions', activeClass: 'border-orange-500 bg-orange-500/20 text-orange-300' },
  { id: 'template', label: 'Templates', activeClass: 'border-cyan-500 bg-cyan-500/20 text-cyan-300' },
];

function tourSeen(): boolean {
  try {
    return !!browserStorage()?.getItem(GUIDES_ONBOARDED_KEY);
  } catch {
    return false;
  }
}

function markTourSeen(): void {
  try {
    browserStorage()?.setItem(GUIDES_ONBOARDED_KEY, 'true');
  } catch {
    // not kept then: the tour shows again next time
  }
}

export function IntegrationGuidesPage({ connectionStatus }: ScreenProps) {
  const [state, dispatch] = useReducer(guidesReducer, INITIAL_GUIDES_STATE);
  const derived = useMemo(() => deriveGuides(state), [state]);
  const [tourStep, setTourStep] = useState<number | null>(null);
  const searchField = useRef<HTMLInputElement>(null);
  const searchArea = useRef<HTMLDivElement>(null);
  const chipArea = useRef<HTMLDivElement>(null);
  const resultArea = useRef<HTMLDivElement>(null);
  const targets = useMemo(() => [searchArea, chipArea, resultArea], []);
  const { view, summaries, open, capabilities, subcategories, jumpTo } = derived;

  // One tour at a time: while the first-run tour shows, this one waits for it to end.
  const firstRunTour = useTourControl().running;
  useEffect(() => {
    if (firstRunTour || tourSeen()) return;
    const timer = setTimeout(() => setTourStep((step) => step ?? 0), TOUR_DELAY_MS);
    return () => clearTimeout(timer);
  }, [firstRunTour]);

  // Each new list starts at its top.
  const listKey = view === 'search' ? `search:${state.search}` : `${view}:${open?.integration ?? ''}`;
  useLayoutEffect(() => {
    if (resultArea.current) resultArea.current.scrollTop = 0;
  }, [listKey]);

  const endTour = useCallback(() => {
    markTourSeen();
    setTourStep(null);
  }, []);
  const nextTourStep = useCallback(() => {
    if (tourStep === null) return;
    if (tourStep >= GUIDES_TOUR_STEPS.length - 1) endTour();
    else setTourStep(tourStep + 1);
  }, [tourStep, endTour]);

  const clearSearch = () => {
    dispatch({ type: 'search', text: '' });
    searchField.current?.focus();
  };

  return (
    <PageLayout title="Integration Guides" connectionStatus={connectionStatus}>
      <div className="mx-auto flex h-full max-w-6xl flex-col gap-4">
        <div ref={searchArea} className="relative shrink-0">
          <Search size={18} className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-gray-500" aria-hidden />
          <input
            ref={searchField}
            type="search"
            value={state.search}
            onChange={(e) => dispatch({ type: 'search', text: e.target.value })}
            placeholder="Search capabilities, use cases, integration names..."
            aria-label="Search integration capabilities"
            className="w-full rounded-lg border border-edge bg-surface-sunken py-2.5 pl-10 pr-10 text-white placeholder-gray-500 focus:border-amber-500 focus:outline-none [&::-webkit-search-cancel-button]:hidden"
          />
          {state.search !== '' && (
            <button
              type="button"
              aria-label="Clear search"
              onClick={clearSearch}
              className="absolute right-2 top-1/2 -translate-y-1/2 rounded p-1 text-gray-400 hover:bg-surface-hover hover:text-white"
            >
              <X size={16} aria-hidden />
            </button>
          )}
        </div>

        <div ref={chipArea} className="shrink-0 space-y-2 transition-[opacity,transform] duration-[180ms]">
          {view === 'capabilities' ? (
            <div key={`chips-${open?.integration}`} className="guides-chips-enter space-y-2">
              <ChipRow
                rowLabel="Filter by capability kind"
                clearLabel="kinds"
                allActive={state.kinds.size === 0}
                onClear={() => dispatch({ type: 'allKinds' })}
                onToggle={(id) => dispatch({ type: 'toggleKind', kind: id as CapabilityKind })}
                chips={KIND_CHIPS.map((c) => ({ ...c, active: state.kinds.has(c.id) }))}
              />
              {subcategories.length > 0 && (
                <ChipRow
                  rowLabel="Filter by subcategory"
                  clearLabel="subcategories"
                  allActive={state.subcategories.size === 0}
                  onClear={() => dispatch({ type: 'allSubcategories' })}
                  onToggle={(id) => dispatch({ type: 'toggleSubcategory', subcategory: id })}
                  chips={subcategories.map((s) => ({ id: s, label: s, active: state.subcategories.has(s) }))}
                />
              )}
            </div>
          ) : (
            <>
              <ChipRow
                rowLabel="Filter by category"
                clearLabel="categories"
                allActive={state.categories.size === 0}
                onClear={() => dispatch({ type: 'allCategories' })}
                onToggle={(id) => dispatch({ type: 'toggleCategory', category: id })}
                chips={GUIDE_CATEGORIES.map((c) => ({ id: c, label: c, active: state.categories.has(c) }))}
              />
              {jumpTo.length > 0 && (
                <div role="group" aria-label="Jump to integration" className="guides-chips-enter flex flex-wrap items-center gap-1.5">
                  {jumpTo.map((s) => {
                    const disabled = isDisabled(s);
                    return (
                      <button
                        key={s.integration}
                        type="button"
                        aria-label={`Go to ${s.integrationLabel}`}
                        disabled={disabled}
                        title={disabled ? 'Coming soon' : undefined}
                        onClick={() => dispatch({ type: 'open', integration: s.integration })}
                        className={`${PILL} px-2.5 py-0.5 text-[11px] ${
                          disabled ? 'cursor-not-allowed border-edge-subtle text-gray-500' : 'border-edge text-gray-300 hover:border-amber-500 hover:text-amber-400'
                        }`}
                      >
                        {s.integrationLabel}
                      </button>
                    );
                  })}
                </div>
              )}
            </>
          )}
        </div>

        {view === 'capabilities' && open && (
          <nav aria-label="Breadcrumb" className="flex shrink-0 flex-wrap items-center gap-2 text-sm">
            <button
              type="button"
              aria-label="Back to integration list"
              onClick={() => dispatch({ type: 'back' })}
              className="flex items-center gap-1 rounded px-1.5 py-0.5 text-gray-400 hover:bg-surface-hover hover:text-white"
            >
              <ChevronLeft size={16} aria-hidden />
              Guides
            </button>
            <span className="text-gray-600">/</span>
            <span className="font-bold text-white">{open.integrationLabel}</span>
            <span className="text-gray-500">{countText(capabilities.length, 'capability', 'capabilities')}</span>
          </nav>
        )}
        {view === 'search' && (
          <p className="shrink-0 text-sm text-gray-400" aria-live="polite">
            {countText(capabilities.length, 'result', 'results')} for “{state.search.trim()}”
          </p>
        )}

        <div ref={resultArea} data-guides-results className="@container min-h-0 flex-1 overflow-y-auto pb-2">
          {view === 'integrations' && (
            <div className="guides-page-enter">
              {summaries.length === 0 ? (
                <div className="flex flex-col items-center gap-2 py-12 text-gray-400">
                  <BookOpen size={32} aria-hidden />
                  <p>No integrations in selected categories.</p>
                </div>
              ) : (
                <>
                  <header className="mb-4 flex items-center gap-3">
                    <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-lg bg-amber-500/15">
                      <BookOpen size={20} className="text-amber-400" aria-hidden />
                    </span>
                    <div className="min-w-0">
                      <h2 className="text-xl font-bold">Integration Guides</h2>
                      <p className="text-sm text-gray-400">Every capability across all Vantel integrations — documented with practical use cases.</p>
                    </div>
                  </header>
                  <ul aria-label="Available integrations" className="grid grid-cols-1 gap-3 @xl:grid-cols-2 @4xl:grid-cols-3">
                    {summaries.map((s) => (
                      <IntegrationCard key={s.integration} summary={s} onClick={() => dispatch({ type: 'open', integration: s.integration })} />
                    ))}
                  </ul>
                </>
              )}
            </div>
          )}
          {view === 'capabilities' && (
            <div key={`capabilities-${open?.integration}`} className="guides-page-enter">
              <CapabilityList entries={capabilities} searchMode={false} />
            </div>
          )}
          {view === 'search' && (
            <div key={`search-${state.search}`} className="guides-page-enter">
              <CapabilityList entries={capabilities} searchMode />
            </div>
          )}
        </div>
      </div>
      {tourStep !== null && !firstRunTour && <GuidesMiniTour step={tourStep} targets={targets} onNext={nextTourStep} onSkip={endTour} />}
    </PageLayout>
  );
}
