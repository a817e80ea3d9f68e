import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { buttonSelected, ONBOARDING_STEPS, ONBOARDING_VERSION, pageOpen, pairingLoading, pairingOpen, pairingReady, paragraphsOf, profileOpen, progressOf, stepHeader, type TourProbe } from './tourSteps';

const probe = (path: string, present: Record<string, Record<string, string>> = {}): TourProbe => ({
  path: () => path,
  has: (target, attribute) => target in present && (!attribute || present[target][attribute.name] === attribute.value),
});

describe('the tour steps', () => {
  it('are forty, of version 2, in the order of the tour', () => {
    expect(ONBOARDING_VERSION).toBe(2);
    expect(ONBOARDING_STEPS).toHaveLength(40);
    expect(ONBOARDING_STEPS.map((s) => s.id)).toEqual([
      'welcome',
      'dashboard-intro',
      'dashboard-paired-devices',
      'dashboard-network-status',
      'dashboard-computer-info',
      'dashboard-mobile-download',
      'dashboard-whats-new',
      'devices-intro',
      'devices-download',
      'devices-install',
      'devices-pair-new',
      'devices-server-address',
      'devices-computer-name',
      'devices-complete-pairing',
      'profiles-intro',
      'profiles-create',
      'profiles-select',
      'profile-pages',
      'profile-create-page',
      'editor-page-settings',
      'editor-button-palette',
      'editor-button-panel',
      'editor-look-feel',
      'editor-actions',
      'icons',
      'backgrounds',
      'screensaver',
      'presets-intro',
      'presets-extension',
      'presets-create',
      'presets-note',
      'presets-apply',
      'marketplace',
      'settings-intro',
      'settings-account',
      'settings-seller',
      'settings-appearance',
      'settings-data',
      'settings-integrations',
      'done',
    ]);
  });

  it('skip only the extension link, the seller section and the pairing dialog\'s parts when they are absent', () => {
    expect(ONBOARDING_STEPS.filter((s) => s.skipIfMissing).map((s) => s.id)).toEqual([
      'devices-server-address',
      'devices-computer-name',
      'presets-extension',
      'settings-seller',
    ]);
  });

  it('wait on the pairing dialog, a profile, a page and a selected button', () => {
    expect(ONBOARDING_STEPS.filter((s) => s.waitFor).map((s) => [s.id, s.waitFor])).toEqual([
      ['devices-pair-new', pairingOpen],
      ['profiles-select', profileOpen],
      ['profile-create-page', pageOpen],
      ['editor-button-palette', buttonSelected],
    ]);
  });

  it.each([
    ['a ready pairing dialog', pairingReady, probe('/devices', { 'devices-pairing-modal': { 'data-pairing-status': 'ready' } }), true],
    ['a pairing dialog getting its code', pairingReady, probe('/devices', { 'devices-pairing-modal': { 'data-pairing-status': 'generating' } }), false],
    ['a pairing dialog that failed', pairingReady, probe('/devices', { 'devices-pairing-modal': { 'data-pairing-status': 'error' } }), false],
    ['no pairing dialog', pairingReady, probe('/devices'), false],
    ['an open pairing dialog getting its code', pairingOpen, probe('/devices', { 'devices-pairing-modal': { 'data-pairing-status': 'generating' } }), true],
    ['no pairing dialog to wait on', pairingOpen, probe('/devices'), false],
    ['loading: a dialog getting its code', pairingLoading, probe('/devices', { 'devices-pairing-modal': { 'data-pairing-status': 'generating' } }), true],
    ['loading: a ready dialog', pairingLoading, probe('/devices', { 'devices-pairing-modal': { 'data-pairing-status': 'ready' } }), false],
    ['loading: no dialog', pairingLoading, probe('/devices'), false],
    ['an open profile', profileOpen, probe('/profiles/abc'), true],
    ['an open profile, trailing slash', profileOpen, probe('/profiles/abc/'), true],
    ['the profile list', profileOpen, probe('/profiles'), false],
    ['the profile list, trailing slash', profileOpen, probe('/profiles/'), false],
    ['a page of a profile', profileOpen, probe('/profiles/abc/pages/p1'), false],
    ['an open page', pageOpen, probe('/profiles/abc/pages/p1'), true],
    ['a profile', pageOpen, probe('/profiles/abc'), false],
    ['a selected button', buttonSelected, probe('/profiles/a/pages/b', { 'editor-button-panel': {} }), true],
    ['no selected button', buttonSelected, probe('/profiles/a/pages/b'), false],
  ])('hold for %s: %s', (_, condition, p, holds) => {
    expect(condition(p)).toBe(holds);
  });

  it('open the settings tabs they frame', () => {
    expect(ONBOARDING_STEPS.filter((s) => s.onEnter).map((s) => [s.id, s.onEnter])).toEqual([
      ['settings-account', { settingsTab: 'account', centreTarget: true }],
      ['settings-seller', { centreTarget: true }],
      ['settings-appearance', { settingsTab: 'appearance' }],
      ['settings-data', { settingsTab: 'data' }],
      ['settings-integrations', { settingsTab: 'integrations' }],
    ]);
  });

  it('frame only targets that the screens carry', () => {
    // Every `data-tour` value in the screens' and the frame's source, however it is written there.
    const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
    const files = ['screens', 'wiring'].flatMap((dir) =>
      readdirSync(path.join(root, dir), { recursive: true, encoding: 'utf8' })
        .filter((f) => f.endsWith('.tsx') && !f.endsWith('.test.tsx'))
        .map((f) => readFileSync(path.join(root, dir, f), 'utf8')),
    );
    const source = files.join('\n');
    const targets = [...new Set(ONBOARDING_STEPS.flatMap((s) => (s.target ? [s.target] : [])))];
    for (const target of targets) {
      const carried =
        source.includes(`data-tour="${target}"`) ||
        source.includes(`tour: '${target}'`) ||
        source.includes(`tourId="${target}"`) ||
        (target.startsWith('settings-tab-') && source.includes('data-tour={`settings-tab-${tab.key}`}'));
      expect(carried, target).toBe(true);
    }
    expect(source).toContain('data-tour="devices-pairing-modal" data-pairing-status={s.status}');
  });

  it('read as the card shows them', () => {
    const settings = ONBOARDING_STEPS.find((s) => s.id === 'settings-intro')!;
    expect(settings.content).toBe('This is where you configure your Vantel desktop application — computer name, account, appearance, and integrations.');
    expect(paragraphsOf(ONBOARDING_STEPS[0].content)).toHaveLength(2);
    expect(paragraphsOf(ONBOARDING_STEPS[39].content)).toEqual([
      'Thanks for letting us show you around. Vantel is designed to be your command center — explore, customize, and make it yours.',
      'If you ever want to take this tour again, you can restart it from Settings.',
    ]);
    expect(ONBOARDING_STEPS[0].bullets).toEqual(['Dashboard', 'Devices', 'Profiles', 'Icons', 'Backgrounds', 'Screensaver', 'Window Presets', 'Marketplace', 'Settings']);
    expect(ONBOARDING_STEPS[0].note).toBe('This tour takes about 5 minutes.');
  });

  it.each([
    [0, 40, 'Welcome', 0],
    [1, 40, 'Step 1 of 39', 1 / 39],
    [39, 40, 'Step 39 of 39', 1],
    [0, 1, 'Welcome', 1],
  ])('on step %i of %i: header "%s", progress %d', (index, count, header, progress) => {
    expect(stepHeader(index, count)).toBe(header);
    expect(progressOf(index, count)).toBeCloseTo(progress, 10);
  });
});
