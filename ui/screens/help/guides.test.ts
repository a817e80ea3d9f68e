import { describe, expect, it } from 'vitest';
import type { CapabilityEntry } from '../../core/help/capability';
import { IntegrationCatalogue } from '../../core/help/integrationCatalogue';
import {
  capabilitySections,
  deriveGuides,
  guidesReducer,
  INITIAL_GUIDES_STATE,
  isDisabled,
  miniTourLayout,
  searchCapabilities,
  shortDescription,
  summariseIntegrations,
  type GuidesAction,
} from './guides';

const entry = (over: Partial<CapabilityEntry>): CapabilityEntry => ({
  integration: 'x',
  integrationLabel: 'X',
  category: 'Media',
  subcategory: 'Main',
  id: 'a',
  name: 'A',
  description: 'Does a.',
  application: 'Use a.',
  direction: 'user_triggered',
  kind: 'action',
  dataType: 'string',
  ...over,
});

describe('integration summaries', () => {
  it.each([
    [[], 22, ['obs', 'streamerbot', 'twitch', 'kick', 'trovo', 'spotify', 'discord', 'govee', 'hue', 'voicemeeter', 'elite']],
    [['Gaming'], 2, ['elite', 'eve']],
    [['Social'], 3, ['discord', 'bluesky', 'reddit']],
    [['Automation', 'Audio'], 3, ['voicemeeter', 'webhook', 'system']],
  ])('for the categories %j: %i integrations in order of first appearance', (categories, size, first) => {
    const keys = summariseIntegrations(new Set(categories)).map((s) => s.integration);
    expect(keys).toHaveLength(size);
    expect(keys.slice(0, first.length)).toEqual(first);
  });

  it('counts both Discord runs as one integration of 8, and tells pending ones apart', () => {
    const byKey = Object.fromEntries(summariseIntegrations(new Set()).map((s) => [s.integration, s]));
    expect(byKey.discord).toEqual({ integration: 'discord', integrationLabel: 'Discord', category: 'Social', count: 8, hasLive: true, hasPending: false });
    expect(Object.values(byKey).filter(isDisabled).map((s) => s.integration)).toEqual(['hue', 'youtube', 'bluesky', 'reddit']);
    expect(byKey.obs.count).toBe(26);
  });

  it('disables only an integration with nothing live; one partly coming soon stays open', () => {
    const catalogue = [
      entry({ integration: 'part', id: 'a' }),
      entry({ integration: 'part', id: 'b', status: 'coming_soon' }),
      entry({ integration: 'none', id: 'a', status: 'coming_soon', category: 'Social' }),
      entry({ integration: 'live', id: 'a', status: 'live' }),
    ];
    const summaries = summariseIntegrations(new Set(), catalogue);
    expect(summaries.map((s) => [s.integration, s.hasLive, s.hasPending, isDisabled(s)])).toEqual([
      ['part', true, true, false],
      ['none', false, true, true],
      ['live', true, false, false],
    ]);
  });
});

describe('searching capabilities', () => {
  it.each(['', '   ', '\t\n'])('finds nothing for the blank text %j', (text) => {
    expect(searchCapabilities(text)).toEqual([]);
  });

  it.each([
    ['name', { name: 'Flash the Lamp' }],
    ['description', { description: 'Makes the LAMP flash.' }],
    ['application', { application: 'Great with a lamp.' }],
    ['integration label', { integrationLabel: 'Lamp Hub' }],
    ['subcategory', { subcategory: 'Lamps' }],
  ])('matches on the %s, ignoring case and surrounding blanks', (_field, over) => {
    const catalogue = [entry({ id: 'miss' }), entry({ id: 'hit', ...over })];
    expect(searchCapabilities('  lamp ', catalogue).map((e) => e.id)).toEqual(['hit']);
  });

  it('lists "scene" matches in catalogue order', () => {
    const found = searchCapabilities('scene');
    const order = found.map((e) => IntegrationCatalogue.indexOf(e));
    expect(order).toEqual([...order].sort((a, b) => a - b));
    expect(found[0]).toMatchObject({ integration: 'obs', id: 'switch_scene' });
    expect([...new Set(found.map((e) => e.integration))]).toEqual(['obs', 'twitch', 'kick', 'hue', 'webhook', 'youtube']);
  });
});

describe('short descriptions', () => {
  it.each([
    ['Switches the scene. Then more.', 'Switches the scene.'],
    ['One sentence.', 'One sentence.'],
    ['No full stop at all', 'No full stop at all'],
    ['', ''],
  ])('%j -> %j', (text, short) => {
    expect(shortDescription(text)).toBe(short);
  });
});

describe('the page state', () => {
  const run = (...actions: GuidesAction[]) => actions.reduce(guidesReducer, INITIAL_GUIDES_STATE);
  const ids = (entries: CapabilityEntry[]) => entries.map((e) => e.id);

  it('offers jump chips with exactly one category, in the integrations view only', () => {
    const gaming = deriveGuides(run({ type: 'toggleCategory', category: 'Gaming' }));
    expect(gaming.view).toBe('integrations');
    expect(gaming.jumpTo.map((s) => s.integrationLabel)).toEqual(['Elite Dangerous', 'EVE Online']);
    expect(deriveGuides(run({ type: 'toggleCategory', category: 'Gaming' }, { type: 'toggleCategory', category: 'Media' })).jumpTo).toEqual([]);
    expect(deriveGuides(run({ type: 'toggleCategory', category: 'Gaming' }, { type: 'search', text: 'fuel' })).jumpTo).toEqual([]);
    expect(deriveGuides(run({ type: 'toggleCategory', category: 'Gaming' }, { type: 'toggleCategory', category: 'Gaming' })).jumpTo).toEqual([]);
  });

  it('narrows an open integration by kind and subcategory, each "All" lifting its own filter only', () => {
    const open = { type: 'open', integration: 'obs' } as const;
    const templates = { type: 'toggleKind', kind: 'template' } as const;
    const recording = { type: 'toggleSubcategory', subcategory: 'Recording' } as const;
    const both = deriveGuides(run(open, templates, recording));
    expect(both.view).toBe('capabilities');
    expect(ids(both.capabilities)).toEqual(['isRecording']);
    expect(both.subcategories).toEqual(['Scenes', 'Sources', 'Audio', 'Stream Control', 'Recording', 'Output', 'Profiles']);
    expect(ids(deriveGuides(run(open, templates, recording, { type: 'allKinds' })).capabilities)).toEqual(['start_recording', 'stop_recording', 'isRecording']);
    expect(deriveGuides(run(open, templates, recording, { type: 'allSubcategories' })).capabilities).toHaveLength(12);
    expect(deriveGuides(run(open, templates, { type: 'toggleKind', kind: 'action' })).capabilities).toHaveLength(26);
  });

  it('leaves the open integration for a search, but not for blanks', () => {
    const open = { type: 'open', integration: 'obs' } as const;
    const narrowed = run(open, { type: 'toggleKind', kind: 'template' });
    const blank = deriveGuides(guidesReducer(narrowed, { type: 'search', text: '   ' }));
    expect(blank.view).toBe('capabilities');
    expect(blank.capabilities).toHaveLength(12);
    const searching = guidesReducer(narrowed, { type: 'search', text: 'mute' });
    expect(searching).toMatchObject({ integration: null, search: 'mute' });
    expect(searching.kinds.size).toBe(0);
    const found = deriveGuides(searching);
    expect(found.view).toBe('search');
    expect(found.capabilities.some((e) => e.kind === 'action')).toBe(true);
    // Clearing the search goes back to the list, not to the integration left behind.
    expect(deriveGuides(guidesReducer(searching, { type: 'search', text: '' })).view).toBe('integrations');
  });

  it('opening an integration clears the search; going back clears its filters and keeps the categories', () => {
    const state = run(
      { type: 'toggleCategory', category: 'Gaming' },
      { type: 'search', text: 'fuel' },
      { type: 'open', integration: 'eve' },
      { type: 'toggleSubcategory', subcategory: 'Wallet' },
    );
    expect(state.search).toBe('');
    expect(ids(deriveGuides(state).capabilities)).toEqual(['wallet_balance']);
    const back = guidesReducer(state, { type: 'back' });
    expect(back).toMatchObject({ integration: null });
    expect(back.subcategories.size).toBe(0);
    expect([...back.categories]).toEqual(['Gaming']);
    expect(deriveGuides(back).view).toBe('integrations');
  });

  it('shows the list when the open integration is not among the selected categories', () => {
    const state = run({ type: 'open', integration: 'obs' }, { type: 'toggleCategory', category: 'Gaming' });
    expect(deriveGuides(state).view).toBe('integrations');
    expect(deriveGuides(guidesReducer(state, { type: 'allCategories' })).view).toBe('capabilities');
  });

  it('narrows search results to the selected categories', () => {
    const all = deriveGuides(run({ type: 'search', text: 'scene' })).capabilities;
    const media = deriveGuides(run({ type: 'toggleCategory', category: 'Smart Home' }, { type: 'search', text: 'scene' })).capabilities;
    expect(media.length).toBeGreaterThan(0);
    expect(media.length).toBeLessThan(all.length);
    expect(new Set(media.map((e) => e.category))).toEqual(new Set(['Smart Home']));
  });

  it('shows no summaries for a category without integrations', () => {
    const derived = deriveGuides(run({ type: 'toggleCategory', category: 'Nothing' }), IntegrationCatalogue);
    expect(derived.summaries).toEqual([]);
    expect(derived.view).toBe('integrations');
  });
});

describe('capability sections', () => {
  it('groups a search by integration in order of first appearance, both Discord runs in one', () => {
    const found = searchCapabilities('discord');
    const sections = capabilitySections(found, true);
    expect(sections.map((s) => s.heading)[0]).toBe('Discord');
    const discord = sections.find((s) => s.key === 'discord')!;
    expect(discord.entries.map((e) => e.id)).toEqual(['send_message', 'send_announcement', 'toggle_mute', 'toggle_deafen', 'set_mute', 'set_deafen', 'muted', 'deafened']);
  });

  it('groups one integration by subcategory, gathering a subcategory used again later', () => {
    const eve = IntegrationCatalogue.filter((e) => e.integration === 'eve');
    const sections = capabilitySections(eve, false);
    expect(sections.map((s) => `${s.heading} ${s.entries.length}`)).toEqual(['Character 8', 'Location 4', 'Ship 3', 'Wallet 1', 'Skills 6', 'Mail 1', 'Actions 3']);
  });
});

describe('the mini tour layout', () => {
  const win = { width: 1280, height: 800 };
  it.each([
    ['a field at the top', { left: 300, top: 80, width: 600, height: 44 }, win, true, { left: 294, top: 80 + 44 + 6 + 12 }],
    ['a target near the bottom', { left: 300, top: 600, width: 600, height: 45 }, win, false, { left: 294, top: 594 - 12 - 150 }],
    ['a target leaving exactly 160 px', { left: 300, top: 600, width: 600, height: 40 }, win, false, { left: 294, top: 594 - 12 - 150 }],
    ['a target leaving 161 px, the tooltip kept inside', { left: 300, top: 600, width: 600, height: 39 }, win, true, { left: 294, top: 800 - 150 - 8 }],
    ['a target at the left edge', { left: 0, top: 100, width: 200, height: 40 }, win, true, { left: 8, top: 158 }],
    ['a target at the right edge', { left: 1200, top: 100, width: 80, height: 40 }, win, true, { left: 980, top: 158 }],
    ['the result area filling the window', { left: 280, top: 60, width: 900, height: 720 }, win, false, { left: 274, top: 8 }],
    ['a window smaller than the tooltip', { left: 280, top: 20, width: 300, height: 500 }, { width: 800, height: 120 }, false, { left: 274, top: 8 }],
  ])('places the tooltip for %s', (_what, target, window, below, tooltip) => {
    const layout = miniTourLayout(target, window, 150);
    expect(layout.spotlight).toEqual({ left: target.left - 6, top: target.top - 6, width: target.width + 12, height: target.height + 12 });
    expect(layout.below).toBe(below);
    expect(layout.tooltip).toEqual(tooltip);
  });
});
