import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithStores } from '../../test/renderWithStores';
import { OnboardingTour } from './OnboardingTour';
import type { Rect } from './tourLayout';
import type { TourPage } from './TourSession';

/** A page whose targets are the ones the test puts there, at fixed places. */
function fakePage(present: Set<string>, attrs: Map<string, Record<string, string>> = new Map()): TourPage {
  return {
    path: () => '/',
    has: (t, a) => present.has(t) && (!a || attrs.get(t)?.[a.name] === a.value),
    measure: (t): Rect | null => (present.has(t) ? { left: 300, top: 120, width: 200, height: 60 } : null),
    clickSettingsTab: () => true,
    centre: () => {},
    reveal: () => {},
  };
}

const DASHBOARD = ['dashboard-paired-devices', 'dashboard-network-status', 'dashboard-computer-info', 'dashboard-mobile-download', 'dashboard-whats-new'];
const tour = () => screen.getByRole('dialog', { name: 'Onboarding Tour' });
const press = (name: string | RegExp) => fireEvent.click(within(tour()).getByRole('button', { name }));
const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the onboarding tour', () => {
  it('greets with the welcome card: its sections, the note, "Take the Tour" and "Skip for Now"', () => {
    renderWithStores(<OnboardingTour onDismiss={() => {}} page={fakePage(new Set(DASHBOARD))} />);
    const card = tour();
    expect(within(card).getByText('Welcome')).toBeTruthy();
    expect(within(card).getByRole('heading', { name: 'Howdy!' })).toBeTruthy();
    expect(within(card).getAllByRole('listitem').map((li) => li.textContent)).toEqual([
      'Dashboard',
      'Devices',
      'Profiles',
      'Icons',
      'Backgrounds',
      'Screensaver',
      'Window Presets',
      'Marketplace',
      'Settings',
    ]);
    expect(within(card).getByText('This tour takes about 5 minutes.')).toBeTruthy();
    expect(within(card).queryByRole('button', { name: 'Skip tour' })).toBeNull();
    expect(within(card).queryByRole('button', { name: /Back/ })).toBeNull();
    expect(within(card).getByRole('progressbar').getAttribute('aria-valuenow')).toBe('0');
    expect(document.activeElement?.textContent).toContain('Take the Tour');
  });

  it('"Skip for Now" marks the tour seen and done and closes it', () => {
    const onDismiss = vi.fn();
    const { stores } = renderWithStores(<OnboardingTour onDismiss={onDismiss} page={fakePage(new Set(DASHBOARD))} />);
    press('Skip for Now');
    expect(stores.settingsStore.getSetting('onboardingVersion')).toBe(2);
    expect(stores.settingsStore.getSetting('onboardingCompleted')).toBe(true);
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });

  it('frames a target with an arrow from its card, counts the steps, and goes back and on', () => {
    renderWithStores(<OnboardingTour onDismiss={() => {}} page={fakePage(new Set(DASHBOARD))} />);
    press(/Take the Tour/);
    expect(within(tour()).getByText('Step 1 of 39')).toBeTruthy();
    expect(within(tour()).getByRole('heading', { name: 'Dashboard' })).toBeTruthy();
    expect(document.querySelector('[data-tour-highlight]')).toBeNull();
    press(/Next/);
    expect(within(tour()).getByRole('heading', { name: 'Paired Devices' })).toBeTruthy();
    const frame = document.querySelector<HTMLElement>('[data-tour-highlight]')!;
    expect([frame.style.left, frame.style.top, frame.style.width, frame.style.height]).toEqual(['292px', '112px', '216px', '76px']);
    expect(document.querySelector('[data-tour-arrow]')?.getAttribute('data-tour-arrow')).toBe('bottom');
    const card = document.querySelector<HTMLElement>('[data-tour-card]')!;
    expect(card.style.top).toBe(`${112 + 76 + 16}px`);
    // The window is dimmed 30 % with a highlight too; the highlight's shadow dims the rest again.
    expect(tour().querySelectorAll('.bg-black\\/30')).toHaveLength(1);
    expect(frame.style.boxShadow).toContain('rgba(0, 0, 0, 0.3)');
    expect(within(tour()).getByRole('button', { name: 'Skip tour' })).toBeTruthy();
    press(/Back/);
    expect(within(tour()).getByText('Step 1 of 39')).toBeTruthy();
    expect(document.querySelector('[data-tour-highlight]')).toBeNull();
  });

  it('says so when a target is missing and still lets the user go on or end the tour', () => {
    const onDismiss = vi.fn();
    renderWithStores(<OnboardingTour onDismiss={onDismiss} page={fakePage(new Set())} />);
    press(/Take the Tour/);
    press(/Next/);
    expect(screen.queryByRole('heading', { name: 'Paired Devices' })).toBeNull();
    advance(6 * 250);
    expect(within(tour()).getByRole('heading', { name: 'Paired Devices' })).toBeTruthy();
    expect(within(tour()).getByText(/This part of the screen is not showing right now/)).toBeTruthy();
    expect(document.querySelector('[data-tour-highlight]')).toBeNull();
    press(/Next/);
    advance(6 * 250);
    expect(within(tour()).getByRole('heading', { name: 'Network Status' })).toBeTruthy();
    press('Skip tour');
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });

  it('waits for the user with "Next" off, and "Skip this step" goes on', () => {
    const present = new Set([...DASHBOARD, 'devices-download', 'devices-pair-new']);
    renderWithStores(<OnboardingTour onDismiss={() => {}} page={fakePage(present)} />);
    for (let i = 0; i < 10; i++) {
      press(i === 0 ? /Take the Tour/ : /Next/);
      advance(400);
    }
    expect(within(tour()).getByRole('heading', { name: 'Pair New Device' })).toBeTruthy();
    expect(within(tour()).getByText('Waiting for you...')).toBeTruthy();
    expect((within(tour()).getByRole('button', { name: /Next/ }) as HTMLButtonElement).disabled).toBe(true);
    press('Skip this step');
    advance(400);
    // No dialog: its two steps are skipped.
    expect(within(tour()).getByRole('heading', { name: 'Complete Pairing' })).toBeTruthy();
  });

  it('folds its card down to the step\'s title while the user works behind it, until the next step', () => {
    const present = new Set([...DASHBOARD, 'devices-download', 'devices-pair-new']);
    const attrs = new Map<string, Record<string, string>>();
    renderWithStores(<OnboardingTour onDismiss={() => {}} page={fakePage(present, attrs)} />);
    for (let i = 0; i < 10; i++) {
      press(i === 0 ? /Take the Tour/ : /Next/);
      advance(400);
    }
    press('Fold the tour card');
    expect(within(tour()).getByRole('heading', { name: 'Pair New Device' })).toBeTruthy();
    expect(within(tour()).queryByText(/click here to start the pairing process/)).toBeNull();
    expect(within(tour()).getByText('Waiting for you...')).toBeTruthy();
    expect(document.querySelector('[data-tour-arrow]')).toBeNull();
    press('Unfold the tour card');
    expect(within(tour()).getByText(/click here to start the pairing process/)).toBeTruthy();
    press('Fold the tour card');
    // The user opens the dialog: the next step shows unfolded.
    for (const t of ['devices-pairing-modal', 'devices-server-address']) present.add(t);
    attrs.set('devices-pairing-modal', { 'data-pairing-status': 'ready' });
    advance(500 + 600);
    expect(within(tour()).getByRole('heading', { name: 'Server Address' })).toBeTruthy();
    expect(within(tour()).getByText(/Please ensure that your Server Address/)).toBeTruthy();
  });

  it('lets pointer input through everywhere but its card', () => {
    renderWithStores(<OnboardingTour onDismiss={() => {}} page={fakePage(new Set(DASHBOARD))} />);
    expect(tour().className).toContain('pointer-events-none');
    expect(document.querySelector('[data-tour-card]')!.className).toContain('pointer-events-auto');
  });
});
