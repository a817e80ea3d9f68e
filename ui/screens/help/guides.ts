// What the integration guides show, worked out from the catalogue and the
// page's filters: the integration summaries, the search, which view is up,
// the lists and chips of each view, the page's state changes, and where the
// mini tour draws its spotlight and tooltip.
import { CAPABILITY_CATEGORIES, isLive, type CapabilityEntry, type CapabilityKind } from '../../core/help/capability';
import { IntegrationCatalogue } from '../../core/help/integrationCatalogue';

export const GUIDE_CATEGORIES = CAPABILITY_CATEGORIES;

/** Text, tint and border of a category's pill; "Development" and anything unknown are grey. */
export function categoryTone(category: string): string {
  switch (category) {
    case 'Gaming':
      return 'text-purple-300 bg-purple-500/15 border-purple-500/40';
    case 'Streaming':
      return 'text-red-300 bg-red-500/15 border-red-500/40';
    case 'Media':
      return 'text-green-300 bg-green-500/15 border-green-500/40';
    case 'Social':
      return 'text-sky-300 bg-sky-500/15 border-sky-500/40';
    case 'Smart Home':
      return 'text-amber-400 bg-amber-500/15 border-amber-500/40';
    case 'Audio':
      return 'text-pink-300 bg-pink-500/15 border-pink-500/40';
    case 'Automation':
      return 'text-teal-300 bg-teal-500/15 border-teal-500/40';
    default:
      return 'text-gray-300 bg-gray-500/15 border-gray-500/40';
  }
}

export const INTEGRATION_BLURBS: Readonly<Record<string, string>> = {
  obs: 'Control scenes, sources, audio, and streaming directly from your deck',
  streamerbot: 'Trigger any Streamer.bot action with a button press — alerts, games, and more',
  twitch: 'Chat commands, channel updates, polls, predictions, and viewer metrics',
  kick: 'Chat messages, stream title, and category management for Kick channels',
  trovo: 'Chat, stream title, and ad break control for Trovo channels',
  spotify: 'Playback control, track info, volume, and queue management',
  discord: 'Push-to-talk, mute/deafen, and voice channel control',
  govee: 'Color, brightness, and scene control for Govee smart lights',
  hue: 'Precision color, brightness, and scene control for Philips Hue lights',
  voicemeeter: 'Strip levels, mute, bus routing, and macro buttons for VoiceMeeter',
  elite: 'Real-time ship state, context switching, and journal telemetry',
  eve: 'Character tracking, wallet monitoring, and in-game UI commands via ESI',
  webhook: 'Send HTTP POST requests to any URL for home automation and custom APIs',
  youtube: 'Live chat messages, viewer counts, and stream control for YouTube',
  bluesky: 'Post text and rich link cards to your Bluesky account',
  reddit: 'Submit posts and comments to subreddits from a button press',
};

export function blurbOf(integration: string): string | null {
  return Object.hasOwn(INTEGRATION_BLURBS, integration) ? INTEGRATION_BLURBS[integration] : null;
}

export interface IntegrationSummary {
  integration: string;
  integrationLabel: string;
  category: string;
  count: number;
  hasLive: boolean;
  hasPending: boolean;
}

/** Shown but not opened: nothing in it is usable yet. */
export function isDisabled(summary: IntegrationSummary): boolean {
  return !summary.hasLive && summary.hasPending;
}

const inCategories = (categories: ReadonlySet<string>) => (e: CapabilityEntry) => categories.size === 0 || categories.has(e.category);

/** One summary per integration of the selected categories (all when none), in order of first appearance. */
export function summariseIntegrations(
  categories: ReadonlySet<string>,
  catalogue: readonly CapabilityEntry[] = IntegrationCatalogue,
): IntegrationSummary[] {
  const byKey = new Map<string, IntegrationSummary>();
  for (const entry of catalogue.filter(inCategories(categories))) {
    let summary = byKey.get(entry.integration);
    if (!summary) {
      summary = { integration: entry.integration, integrationLabel: entry.integrationLabel, category: entry.category, count: 0, hasLive: false, hasPending: false };
      byKey.set(entry.integration, summary);
    }
    summary.count += 1;
    if (isLive(entry)) summary.hasLive = true;
    if (entry.status === 'coming_soon') summary.hasPending = true;
  }
  return [...byKey.values()];
}

/** Entries whose name, texts, integration or subcategory hold the trimmed text, case ignored; none for blank text. */
export function searchCapabilities(text: string, catalogue: readonly CapabilityEntry[] = IntegrationCatalogue): CapabilityEntry[] {
  const needle = text.trim().toLowerCase();
  if (needle === '') return [];
  return catalogue.filter((e) =>
    [e.name, e.description, e.application, e.integrationLabel, e.subcategory].some((field) => field.toLowerCase().includes(needle)),
  );
}

/** A description up to and including its first full stop; whole when it has none. */
export function shortDescription(description: string): string {
  const stop = description.indexOf('.');
  return stop < 0 ? description : description.slice(0, stop + 1);
}

export function countText(n: number, one: string, many: string): string {
  return `${n} ${n === 1 ? one : many}`;
}

export interface GuidesState {
  search: string;
  categories: ReadonlySet<string>;
  integration: string | null;
  kinds: ReadonlySet<CapabilityKind>;
  subcategories: ReadonlySet<string>;
}

export const INITIAL_GUIDES_STATE: GuidesState = {
  search: '',
  categories: new Set(),
  integration: null,
  kinds: new Set(),
  subcategories: new Set(),
};

export type GuidesAction =
  | { type: 'search'; text: string }
  | { type: 'toggleCategory'; category: string }
  | { type: 'allCategories' }
  | { type: 'open'; integration: string }
  | { type: 'back' }
  | { type: 'toggleKind'; kind: CapabilityKind }
  | { type: 'allKinds' }
  | { type: 'toggleSubcategory'; subcategory: string }
  | { type: 'allSubcategories' };

function toggled<T>(set: ReadonlySet<T>, value: T): Set<T> {
  const next = new Set(set);
  if (next.has(value)) next.delete(value);
  else next.add(value);
  return next;
}

const closed = { integration: null, kinds: new Set<CapabilityKind>(), subcategories: new Set<string>() };

export function guidesReducer(state: GuidesState, action: GuidesAction): GuidesState {
  switch (action.type) {
    case 'search':
      // Searching leaves an open integration; blanks alone do not count as a search.
      return action.text.trim() !== '' ? { ...state, ...closed, search: action.text } : { ...state, search: action.text };
    case 'toggleCategory':
      return { ...state, categories: toggled(state.categories, action.category) };
    case 'allCategories':
      return { ...state, categories: new Set() };
    case 'open':
      return { ...state, ...closed, integration: action.integration, search: '' };
    case 'back':
      return { ...state, ...closed };
    case 'toggleKind':
      return { ...state, kinds: toggled(state.kinds, action.kind) };
    case 'allKinds':
      return { ...state, kinds: new Set() };
    case 'toggleSubcategory':
      return { ...state, subcategories: toggled(state.subcategories, action.subcategory) };
    case 'allSubcategories':
      return { ...state, subcategories: new Set() };
  }
}

export type GuidesView = 'integrations' | 'capabilities' | 'search';

export interface GuidesDerived {
  view: GuidesView;
  summaries: IntegrationSummary[];
  /** The open integration's summary in "capabilities". */
  open: IntegrationSummary | null;
  capabilities: CapabilityEntry[];
  /** The open integration's subcategories in order of first appearance. */
  subcategories: string[];
  /** The summaries to jump to: only with exactly one category in "integrations". */
  jumpTo: IntegrationSummary[];
}

export function deriveGuides(state: GuidesState, catalogue: readonly CapabilityEntry[] = IntegrationCatalogue): GuidesDerived {
  const summaries = summariseIntegrations(state.categories, catalogue);
  const open = state.integration === null ? null : (summaries.find((s) => s.integration === state.integration) ?? null);
  const view: GuidesView = state.search.trim() !== '' ? 'search' : open ? 'capabilities' : 'integrations';
  if (view === 'search') {
    const capabilities = searchCapabilities(state.search, catalogue).filter(inCategories(state.categories));
    return { view, summaries, open: null, capabilities, subcategories: [], jumpTo: [] };
  }
  if (view === 'capabilities') {
    const entries = catalogue.filter((e) => e.integration === open!.integration);
    const capabilities = entries.filter(
      (e) => (state.kinds.size === 0 || state.kinds.has(e.kind)) && (state.subcategories.size === 0 || state.subcategories.has(e.subcategory)),
    );
    return { view, summaries, open, capabilities, subcategories: [...new Set(entries.map((e) => e.subcategory))], jumpTo: [] };
  }
  return { view, summaries, open: null, capabilities: [], subcategories: [], jumpTo: state.categories.size === 1 ? summaries : [] };
}

export interface CapabilitySectionView {
  key: string;
  heading: string;
  entries: CapabilityEntry[];
}

/** Sections in order of first appearance: by integration in search mode, else by subcategory. */
export function capabilitySections(entries: readonly CapabilityEntry[], searchMode: boolean): CapabilitySectionView[] {
  const sections = new Map<string, CapabilitySectionView>();
  for (const entry of entries) {
    const key = searchMode ? entry.integration : entry.subcategory;
    let section = sections.get(key);
    if (!section) {
      section = { key, heading: searchMode ? entry.integrationLabel : entry.subcategory, entries: [] };
      sections.set(key, section);
    }
    section.entries.push(entry);
  }
  return [...sections.values()];
}

// ---- the mini tour ----

export interface GuidesTourStep {
  title: string;
  subtitle: string;
}

/** Its targets, in order: the search field, the chip area, the result area. */
export const GUIDES_TOUR_STEPS: readonly GuidesTourStep[] = [
  { title: 'Search for any capability, use case, or integration name', subtitle: "Know what you're looking for? Start typing here." },
  { title: 'Filter by category, integration, or type', subtitle: 'Use tags to quickly narrow down what you need.' },
  { title: 'Browse and explore', subtitle: 'Click any integration card to see its full capabilities.' },
];

export const GUIDES_ONBOARDED_KEY = 'vantel_guides_onboarded';

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface MiniTourLayout {
  spotlight: Box;
  below: boolean;
  tooltip: { left: number; top: number };
}

export const TOOLTIP_WIDTH = 280;
const SPOTLIGHT_PAD = 6;
const GAP = 12;
const ROOM_BELOW = 160;
const EDGE = 8;

/**
 * The spotlight is the target grown by 6 px; the tooltip goes below it when
 * more than 160 px remain under the target, else above, its left edge on the
 * spotlight's but never past the window's right edge less 300 px. It is kept
 * inside the window when the spotlight leaves it no room.
 */
export function miniTourLayout(target: Box, window: { width: number; height: number }, tooltipHeight: number): MiniTourLayout {
  const spotlight = {
    left: target.left - SPOTLIGHT_PAD,
    top: target.top - SPOTLIGHT_PAD,
    width: target.width + 2 * SPOTLIGHT_PAD,
    height: target.height + 2 * SPOTLIGHT_PAD,
  };
  const below = window.height - (target.top + target.height) > ROOM_BELOW;
  const wanted = below ? spotlight.top + spotlight.height + GAP : spotlight.top - GAP - tooltipHeight;
  const top = Math.max(EDGE, Math.min(wanted, window.height - tooltipHeight - EDGE));
  const left = Math.max(EDGE, Math.min(spotlight.left, window.width - TOOLTIP_WIDTH - 20));
  return { spotlight, below, tooltip: { left, top } };
}
