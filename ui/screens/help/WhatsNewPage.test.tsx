import { cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { renderWithStores } from '../../test/renderWithStores';
import { WhatsNewPage } from './WhatsNewPage';

// A screen's first render loads its whole module tree: room for that on a busy machine.
const SCREEN_TEST_MS = 30000;

const NOTES = [
  { version: '2.0.1', date: 'July 2026', sections: [{ category: 'Bug Fixes', icon: 'bug', items: ['Fixed <b>markup</b> showing as text.'] }] },
  { version: '2.0.0', date: 'June 2026', sections: [{ category: 'Removed', icon: 'unknown-key', items: ['Removed one thing.', 'Removed another.'] }] },
];

afterEach(cleanup);

describe("What's New", { timeout: SCREEN_TEST_MS }, () => {
  it('starts with every section collapsed and marks only the newest release as latest', () => {
    renderWithStores(<WhatsNewPage connectionStatus="connected" releaseNotes={NOTES} />);
    const history = screen.getByRole('region', { name: 'Release history' });
    const cards = within(history).getAllByRole('article');
    expect(cards.map((c) => c.getAttribute('aria-label'))).toEqual(['Version 2.0.1 release notes', 'Version 2.0.0 release notes']);
    expect(within(cards[0]).getByText('Latest')).toBeTruthy();
    expect(within(cards[1]).queryByText('Latest')).toBeNull();
    expect(screen.queryByText('Removed one thing.')).toBeNull();
  });

  it('opens a section to its items, shown as plain text, and closes it again', () => {
    renderWithStores(<WhatsNewPage connectionStatus="connected" releaseNotes={NOTES} />);
    const toggle = screen.getByRole('button', { name: 'Bug Fixes' });
    fireEvent.click(toggle);
    expect(screen.getByRole('region', { name: 'Bug Fixes' }).textContent).toBe('Fixed <b>markup</b> showing as text.');
    expect(toggle.getAttribute('aria-expanded')).toBe('true');
    fireEvent.click(toggle);
    expect(screen.queryByRole('region', { name: 'Bug Fixes' })).toBeNull();
  });

  it('draws an unknown icon key like "zap"', () => {
    renderWithStores(<WhatsNewPage connectionStatus="connected" releaseNotes={NOTES} />);
    const removed = screen.getByRole('button', { name: 'Removed' });
    expect(removed.className).toContain('bg-amber-500/10');
    expect(removed.querySelector('svg')!.getAttribute('class')).toContain('lucide-zap');
    fireEvent.click(removed);
    expect(screen.getByRole('region', { name: 'Removed' }).querySelectorAll('.bg-amber-400')).toHaveLength(2);
  });
});
