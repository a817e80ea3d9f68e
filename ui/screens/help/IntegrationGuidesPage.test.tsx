import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CapabilityEntry } from '../../core/help/capability';
import { renderWithStores } from '../../test/renderWithStores';
import { TourControlProvider } from '../../wiring/tour';
import { CapabilityCard } from './CapabilityCard';
import { IntegrationCard } from './IntegrationCard';
import { IntegrationGuidesPage } from './IntegrationGuidesPage';

// A screen's first render loads its whole module tree: room for that on a busy machine.
const SCREEN_TEST_MS = 30000;
const ONBOARDED = 'vantel_guides_onboarded';

function openPage() {
  renderWithStores(<IntegrationGuidesPage connectionStatus="connected" />);
}

const grid = () => screen.getByRole('list', { name: 'Available integrations' });
const card = (label: string) => within(grid()).getByRole('button', { name: `Open ${label} capabilities` });
const chip = (row: string, name: string) => within(screen.getByRole('group', { name: row })).getByRole('button', { name });

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  localStorage.clear();
});

describe('the integration guides', { timeout: SCREEN_TEST_MS }, () => {
  beforeEach(() => localStorage.setItem(ONBOARDED, 'true'));

  it('lists every integration once, the four still to come dimmed and closed, Discord with all 8', () => {
    openPage();
    expect(screen.getByRole('heading', { level: 1, name: 'Integration Guides' })).toBeTruthy();
    expect(within(grid()).getAllByRole('listitem')).toHaveLength(22);
    for (const label of ['Philips Hue', 'YouTube', 'Bluesky', 'Reddit']) {
      const button = card(label) as HTMLButtonElement;
      expect(button.disabled, label).toBe(true);
      expect(within(button.closest('li')!).getByLabelText('Coming soon')).toBeTruthy();
    }
    expect(card('Discord').textContent).toContain('8 capabilities');
    expect(card('Generic Webhook').textContent).toContain('1 capability');
    expect(card('Discord').textContent).not.toContain('coming soon');
    fireEvent.click(card('Philips Hue'));
    expect(screen.queryByRole('navigation', { name: 'Breadcrumb' })).toBeNull();
  });

  it('filters by category and jumps to an integration while exactly one category is chosen', () => {
    openPage();
    fireEvent.click(chip('Filter by category', 'Filter by Gaming'));
    expect(within(grid()).getAllByRole('listitem').map((li) => li.textContent)).toEqual([
      expect.stringContaining('Elite Dangerous'),
      expect.stringContaining('EVE Online'),
    ]);
    const jump = screen.getByRole('group', { name: 'Jump to integration' });
    expect(within(jump).getAllByRole('button').map((b) => b.getAttribute('aria-label'))).toEqual(['Go to Elite Dangerous', 'Go to EVE Online']);
    expect(chip('Filter by category', 'Show all categories').getAttribute('aria-pressed')).toBe('false');

    fireEvent.click(chip('Filter by category', 'Filter by Media'));
    expect(screen.queryByRole('group', { name: 'Jump to integration' })).toBeNull();
    fireEvent.click(chip('Filter by category', 'Filter by Media'));
    fireEvent.click(within(screen.getByRole('group', { name: 'Jump to integration' })).getByRole('button', { name: 'Go to EVE Online' }));
    expect(screen.getByRole('navigation', { name: 'Breadcrumb' }).textContent).toContain('EVE Online26 capabilities');

    fireEvent.click(screen.getByRole('button', { name: 'Back to integration list' }));
    fireEvent.click(chip('Filter by category', 'Show all categories'));
    expect(within(grid()).getAllByRole('listitem')).toHaveLength(22);
  });

  it('disables the jump chip of an integration with nothing usable yet', () => {
    openPage();
    fireEvent.click(chip('Filter by category', 'Filter by Social'));
    const jump = screen.getByRole('group', { name: 'Jump to integration' });
    expect((within(jump).getByRole('button', { name: 'Go to Bluesky' }) as HTMLButtonElement).disabled).toBe(true);
    expect((within(jump).getByRole('button', { name: 'Go to Discord' }) as HTMLButtonElement).disabled).toBe(false);
  });

  it('narrows OBS to its recording templates, each "All" lifting only its own row', () => {
    openPage();
    fireEvent.click(card('OBS Studio'));
    const crumb = () => screen.getByRole('navigation', { name: 'Breadcrumb' }).textContent;
    expect(crumb()).toBe('Guides/OBS Studio26 capabilities');
    expect(screen.queryByRole('group', { name: 'Filter by category' })).toBeNull();
    fireEvent.click(chip('Filter by capability kind', 'Filter by Templates'));
    fireEvent.click(chip('Filter by subcategory', 'Filter by Recording'));
    const shown = () => screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'));
    expect(shown()).toEqual(['Is Recording']);
    expect(screen.getByRole('region', { name: 'Recording' })).toBeTruthy();
    expect(crumb()).toContain('1 capability');

    fireEvent.click(chip('Filter by capability kind', 'Show all kinds'));
    expect(shown()).toEqual(['Start Recording', 'Stop Recording', 'Is Recording']);
    fireEvent.click(chip('Filter by capability kind', 'Filter by Templates'));
    fireEvent.click(chip('Filter by subcategory', 'Show all subcategories'));
    expect(shown()).toHaveLength(12);
    fireEvent.click(chip('Filter by capability kind', 'Filter by Actions'));
    expect(shown()).toHaveLength(26);

    fireEvent.click(screen.getByRole('button', { name: 'Back to integration list' }));
    fireEvent.click(card('OBS Studio'));
    expect(chip('Filter by capability kind', 'Show all kinds').getAttribute('aria-pressed')).toBe('true');
    expect(screen.getAllByRole('article')).toHaveLength(26);
  });

  it('searches across integrations, grouped and counted, and clears back to the field', () => {
    openPage();
    const field = screen.getByRole('searchbox', { name: 'Search integration capabilities' });
    fireEvent.change(field, { target: { value: '   ' } });
    expect(grid()).toBeTruthy();
    fireEvent.change(field, { target: { value: ' scene ' } });
    expect(screen.queryByRole('list', { name: 'Available integrations' })).toBeNull();
    const sections = screen.getAllByRole('region', { name: / search results$/ });
    expect(sections.map((s) => s.getAttribute('aria-label'))).toEqual(
      ['OBS Studio', 'Twitch', 'Kick', 'Philips Hue', 'Generic Webhook', 'YouTube'].map((l) => `${l} search results`),
    );
    const obsCount = within(sections[0]).getAllByRole('article').length;
    expect(within(sections[0]).getByRole('heading', { level: 3 }).textContent).toBe(`OBS Studio(${obsCount})`);
    const total = screen.getAllByRole('article').length;
    expect(screen.getByText(`${total} results for “scene”`)).toBeTruthy();

    fireEvent.change(field, { target: { value: 'no such thing anywhere' } });
    expect(screen.getByText('No capabilities match your filters.')).toBeTruthy();
    expect(screen.getByText('0 results for “no such thing anywhere”')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Clear search' }));
    expect((field as HTMLInputElement).value).toBe('');
    expect(document.activeElement).toBe(field);
    expect(grid()).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Clear search' })).toBeNull();
  });

  it('leaves an open integration when the user starts typing', () => {
    openPage();
    fireEvent.click(card('VoiceMeeter'));
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: 'mute' } });
    expect(screen.queryByRole('navigation', { name: 'Breadcrumb' })).toBeNull();
    expect(screen.getByRole('region', { name: 'VoiceMeeter search results' })).toBeTruthy();
    expect(screen.getByRole('region', { name: 'OBS Studio search results' })).toBeTruthy();
  });
});

describe('a capability card', { timeout: SCREEN_TEST_MS }, () => {
  const entry = (over: Partial<CapabilityEntry>): CapabilityEntry => ({
    integration: 'obs',
    integrationLabel: 'OBS Studio',
    category: 'Streaming',
    subcategory: 'Scenes',
    id: 'activeScene',
    name: 'Active Scene',
    description: 'The live scene. It changes at once.',
    application: 'Show `{obs.state.activeScene}` on a button.',
    direction: 'game_authoritative',
    kind: 'template',
    dataType: 'string',
    templateKey: '{obs.state.activeScene}',
    ...over,
  });

  it('opens to the whole description, the template key and the practical use, and closes again', () => {
    render(<CapabilityCard entry={entry({})} />);
    const header = screen.getByRole('button', { name: 'Expand Active Scene' });
    expect(header.getAttribute('aria-expanded')).toBe('false');
    expect(header.textContent).toContain('The live scene.');
    expect(header.textContent).not.toContain('It changes at once.');
    expect(screen.getByLabelText('Template: state binding for button labels and indicators').textContent).toBe('Template');
    expect(screen.getByLabelText('Direction: Game Controls')).toBeTruthy();
    expect(screen.getByLabelText('Data type: String')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Collapse Active Scene' })).toBeNull();

    fireEvent.click(header);
    expect(header.getAttribute('aria-label')).toBe('Collapse Active Scene');
    expect(header.textContent).toContain('The live scene. It changes at once.');
    expect(screen.getByText('Template Syntax')).toBeTruthy();
    expect(screen.getAllByText('{obs.state.activeScene}').map((el) => el.tagName)).toEqual(['CODE', 'CODE']);
    expect(screen.getByText('Use this in a button label or indicator field to display live data.')).toBeTruthy();
    expect(screen.getByText('Practical Application')).toBeTruthy();
    const collapse = screen.getAllByRole('button', { name: 'Collapse Active Scene' }).find((b) => b.textContent === 'Collapse')!;
    fireEvent.click(collapse);
    expect(header.getAttribute('aria-expanded')).toBe('false');
  });

  it.each([
    ['a template without a key', { templateKey: undefined }, 'Template keys for this binding are dynamically generated.', 'Game Controls'],
    ['an action', { kind: 'action', direction: 'user_triggered', templateKey: undefined }, null, 'You Control'],
    ['a two-way action', { kind: 'action', direction: 'bidirectional', templateKey: undefined }, null, 'Two-Way'],
  ] as [string, Partial<CapabilityEntry>, string | null, string][])('draws %s', (_what, over, syntax, direction) => {
    render(<CapabilityCard entry={entry(over)} />);
    fireEvent.click(screen.getByRole('button', { name: 'Expand Active Scene' }));
    expect(screen.getByLabelText(`Direction: ${direction}`)).toBeTruthy();
    if (syntax) expect(screen.getByText(new RegExp(syntax))).toBeTruthy();
    else expect(screen.queryByText('Template Syntax')).toBeNull();
    if (over.kind === 'action') expect(screen.getByLabelText('Action: command sent to the integration when the button is pressed')).toBeTruthy();
  });

  it('shows a description without a full stop whole, open or closed', () => {
    render(<CapabilityCard entry={entry({ description: 'Reports the scene without any stop' })} />);
    const header = screen.getByRole('button', { name: 'Expand Active Scene' });
    expect(header.textContent).toContain('Reports the scene without any stop');
    fireEvent.click(header);
    expect(header.textContent).toContain('Reports the scene without any stop');
  });

  it('shows an unknown data type as "Unknown"', () => {
    render(<CapabilityCard entry={entry({ dataType: undefined as never })} />);
    expect(screen.getByLabelText('Data type: Unknown')).toBeTruthy();
  });

  it('dims a capability still to come, which does not expand', () => {
    render(<CapabilityCard entry={entry({ status: 'coming_soon' })} />);
    expect(screen.queryByRole('button')).toBeNull();
    expect(screen.getByLabelText('Coming soon')).toBeTruthy();
    expect(screen.getByRole('article', { name: 'Active Scene' }).className).toContain('opacity-60');
  });
});

describe('an integration card', { timeout: SCREEN_TEST_MS }, () => {
  it.each([
    ['some coming soon', { hasLive: true, hasPending: true }, true, false],
    ['all live', { hasLive: true, hasPending: false }, false, false],
    ['nothing live', { hasLive: false, hasPending: true }, false, true],
  ])('with %s', (_what, flags, note, disabled) => {
    const onClick = vi.fn();
    render(
      <ul>
        <IntegrationCard summary={{ integration: 'twitch', integrationLabel: 'Twitch', category: 'Streaming', count: 3, ...flags }} onClick={onClick} />
      </ul>,
    );
    const button = screen.getByRole('button', { name: 'Open Twitch capabilities' }) as HTMLButtonElement;
    expect(button.textContent!.includes(' • some coming soon')).toBe(note);
    expect(button.disabled).toBe(disabled);
    expect(screen.getByLabelText('Category: Streaming').className).toContain('text-red-300');
    expect(button.textContent).toContain('Chat commands, channel updates');
    fireEvent.click(button);
    expect(onClick).toHaveBeenCalledTimes(disabled ? 0 : 1);
  });

  it('shows no blurb for an integration without one, and a grey pill for Development', () => {
    render(
      <ul>
        <IntegrationCard summary={{ integration: 'git', integrationLabel: 'Git', category: 'Development', count: 18, hasLive: true, hasPending: false }} onClick={() => {}} />
      </ul>,
    );
    const button = screen.getByRole('button', { name: 'Open Git capabilities' });
    expect(button.querySelectorAll('span.text-sm')).toHaveLength(0);
    expect(screen.getByLabelText('Category: Development').className).toContain('text-gray-300');
  });
});

describe('the mini tour', { timeout: SCREEN_TEST_MS }, () => {
  const tour = () => screen.queryByRole('dialog', { name: /^Onboarding step/ });

  it('starts 350 ms after a first opening and walks its three steps to "Got it!"', () => {
    vi.useFakeTimers();
    openPage();
    act(() => vi.advanceTimersByTime(300));
    expect(tour()).toBeNull();
    act(() => vi.advanceTimersByTime(60));
    expect(tour()!.getAttribute('aria-label')).toBe('Onboarding step 1 of 3');
    expect(within(tour()!).getByText('Search for any capability, use case, or integration name')).toBeTruthy();
    expect(within(tour()!).getByLabelText('Step 1 of 3').getAttribute('aria-current')).toBe('step');
    fireEvent.click(screen.getByRole('button', { name: 'Next onboarding step' }));
    expect(tour()!.getAttribute('aria-label')).toBe('Onboarding step 2 of 3');
    expect(within(tour()!).getByText('Filter by category, integration, or type')).toBeTruthy();
    expect(localStorage.getItem(ONBOARDED)).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Next onboarding step' }));
    expect(within(tour()!).getByText('Browse and explore')).toBeTruthy();
    const finish = screen.getByRole('button', { name: 'Finish onboarding tour' });
    expect(finish.textContent).toBe('Got it!');
    fireEvent.click(finish);
    expect(tour()).toBeNull();
    expect(localStorage.getItem(ONBOARDED)).toBe('true');
  });

  it.each([
    ['"Skip"', () => fireEvent.click(screen.getByRole('button', { name: 'Skip onboarding tour' }))],
    ['Escape', () => fireEvent.keyDown(document, { key: 'Escape' })],
  ])('closes for good on %s', (_how, skip) => {
    vi.useFakeTimers();
    openPage();
    act(() => vi.advanceTimersByTime(400));
    expect(tour()).not.toBeNull();
    skip();
    expect(tour()).toBeNull();
    expect(localStorage.getItem(ONBOARDED)).toBe('true');
    cleanup();
    openPage();
    act(() => vi.advanceTimersByTime(1000));
    expect(tour()).toBeNull();
  });

  it('waits while the first-run tour shows, and starts 350 ms after it ends', () => {
    vi.useFakeTimers();
    let endFirstRun = () => {};
    function UnderFirstRunTour() {
      const [running, setRunning] = useState(true);
      endFirstRun = () => setRunning(false);
      return (
        <TourControlProvider control={{ restart() {}, running }}>
          <IntegrationGuidesPage connectionStatus="connected" />
        </TourControlProvider>
      );
    }
    renderWithStores(<UnderFirstRunTour />);
    act(() => vi.advanceTimersByTime(5000));
    expect(tour()).toBeNull();
    act(() => endFirstRun());
    act(() => vi.advanceTimersByTime(300));
    expect(tour()).toBeNull();
    act(() => vi.advanceTimersByTime(60));
    expect(tour()!.getAttribute('aria-label')).toBe('Onboarding step 1 of 3');
  });

  it.each(['true', 'yes', '1'])('stays away when the key already holds %j', (value) => {
    localStorage.setItem(ONBOARDED, value);
    vi.useFakeTimers();
    openPage();
    act(() => vi.advanceTimersByTime(1000));
    expect(tour()).toBeNull();
  });

  it('still closes when the storage refuses the write', () => {
    vi.useFakeTimers();
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota exceeded', 'QuotaExceededError');
    });
    openPage();
    act(() => vi.advanceTimersByTime(400));
    fireEvent.click(screen.getByRole('button', { name: 'Skip onboarding tour' }));
    expect(tour()).toBeNull();
    setItem.mockRestore();
  });
});
