import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { THEME_PRESETS } from '../../../core/stores/SettingsStore';
import { FakeChannel } from '../../../test/fakeChannel';
import { MemoryStorage } from '../../../test/memoryStorage';
import { buildStores, renderWithStores } from '../../../test/renderWithStores';
import { AppearanceTab } from './AppearanceTab';

interface Download {
  name: string;
  blob: Blob;
}
let downloads: Download[];
let revoked: string[];

beforeEach(() => {
  downloads = [];
  revoked = [];
  const blobs = new Map<string, Blob>();
  URL.createObjectURL = (blob: Blob) => {
    const url = `blob:test/${blobs.size}`;
    blobs.set(url, blob as Blob);
    return url;
  };
  URL.revokeObjectURL = (url: string) => void revoked.push(url);
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    downloads.push({ name: this.download, blob: blobs.get(this.href)! });
  });
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function open() {
  const view = renderWithStores(<AppearanceTab />);
  return { ...view, settings: view.stores.settingsStore };
}

const card = (name: string) => screen.getByText(name, { selector: 'span' }).closest('div.rounded-lg') as HTMLElement;
const editor = (token: string) => document.querySelector(`[data-token="${token}"]`) as HTMLElement;

async function pickFile(text: string, name = 'theme.vantel-theme.json') {
  const input = screen.getByLabelText('Theme file to import') as HTMLInputElement;
  const file = new File([text], name, { type: 'application/json' });
  Object.defineProperty(input, 'files', { value: [file], configurable: true });
  await act(async () => {
    fireEvent.change(input);
    await file.text();
  });
  return input;
}

describe('the Appearance tab', () => {
  it('switches presets, clearing overrides only when the preset changes', () => {
    const { settings } = open();
    fireEvent.change(within(editor('--accent')).getByRole('textbox'), { target: { value: '#123456' } });
    expect(settings.getThemeOverrides()).toEqual({ '--accent': '#123456' });
    expect(editor('--accent').className).toContain('border-accent');
    expect(screen.getByText('1 override active')).toBeTruthy();
    fireEvent.click(within(card('Classic')).getByRole('button'));
    expect(settings.getThemeOverrides()).toEqual({ '--accent': '#123456' });
    fireEvent.click(within(card('Neon')).getByRole('button'));
    expect(settings.getThemePreset()).toBe('neon');
    expect(settings.getThemeOverrides()).toEqual({});
    expect(screen.queryByText(/override active/)).toBeNull();
    expect((within(editor('--accent')).getByRole('textbox') as HTMLInputElement).value).toBe(THEME_PRESETS.neon['--accent']);
  });

  it('saves the look as "Night Owl!", replaces it under "night owl", and resets to the custom theme\'s values', () => {
    const { settings } = open();
    fireEvent.change(within(editor('--accent')).getByRole('textbox'), { target: { value: '#00ff00' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save Current as Custom' }));
    const field = screen.getByPlaceholderText('Theme name...');
    expect(document.activeElement).toBe(field);
    expect((screen.getByRole('button', { name: 'Save' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(field, { target: { value: '   ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(settings.getCustomThemes()).toEqual({});
    fireEvent.change(field, { target: { value: '  Night Owl! ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(settings.getThemePreset()).toBe('custom-night-owl');
    expect(settings.getCustomThemes()['custom-night-owl'].name).toBe('Night Owl!');
    expect(screen.queryByPlaceholderText('Theme name...')).toBeNull();
    expect(within(card('Night Owl!')).getByText('#00ff00 · #000000')).toBeTruthy();

    // With a custom theme active the editors show its values and the buttons name it.
    fireEvent.change(within(editor('--radius-sm')).getByRole('slider'), { target: { value: '7' } });
    expect(settings.getThemeOverrides()).toEqual({ '--radius-sm': '7px' });
    expect(screen.getByRole('button', { name: 'Reset to Night Owl! Defaults' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Update Night Owl!' }));
    expect(settings.getCustomThemes()['custom-night-owl'].tokens['--radius-sm']).toBe('7px');
    expect(settings.getThemeOverrides()).toEqual({});

    fireEvent.click(screen.getByRole('button', { name: 'Save Current as Custom' }));
    fireEvent.change(screen.getByPlaceholderText('Theme name...'), { target: { value: 'night owl' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(Object.keys(settings.getCustomThemes())).toEqual(['custom-night-owl']);
    expect(card('night owl')).toBeTruthy();

    fireEvent.change(within(editor('--accent')).getByRole('textbox'), { target: { value: '#ffffff' } });
    fireEvent.click(screen.getByRole('button', { name: 'Reset to night owl Defaults' }));
    expect((within(editor('--accent')).getByRole('textbox') as HTMLInputElement).value).toBe('#00ff00');
  });

  it('exports a custom theme as <id>.vantel-theme.json and imports the file again', async () => {
    const { settings } = open();
    settings.setThemePreset('brutalist');
    settings.setThemeOverride('--accent', '#abcdef');
    act(() => void settings.saveCustomTheme('Night Owl!'));
    fireEvent.click(screen.getByRole('button', { name: 'Export Night Owl!' }));
    expect(downloads.map((d) => d.name)).toEqual(['custom-night-owl.vantel-theme.json']);
    expect(downloads[0].blob.type).toBe('application/json');
    const text = await downloads[0].blob.text();
    expect(text).toBe(JSON.stringify({ name: 'Night Owl!', tokens: { ...THEME_PRESETS.brutalist, '--accent': '#abcdef' } }, null, 2));
    await act(() => new Promise((r) => setTimeout(r, 0)));
    expect(revoked).toHaveLength(1);

    fireEvent.click(screen.getByRole('button', { name: 'Delete Night Owl!' }));
    expect(settings.getCustomThemes()).toEqual({});
    expect(settings.getThemePreset()).toBe('classic');

    const input = await pickFile(text);
    expect(input.value).toBe('');
    expect(settings.getThemePreset()).toBe('custom-night-owl');
    expect(settings.getEffectiveTheme()['--accent']).toBe('#abcdef');
    expect(card('Night Owl!')).toBeTruthy();
  });

  it.each([
    ['text that is not JSON', '{nope'],
    ['a file with a name but no tokens', '{"name":"Half"}'],
    ['tokens that are not text', '{"name":"Odd","tokens":{"--accent":1}}'],
  ])('logs %s and changes nothing', async (_n, text) => {
    const { settings } = open();
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const before = settings.getSettings();
    await pickFile(text);
    expect(settings.getSettings()).toEqual(before);
    expect(errors).toHaveBeenCalledWith('Invalid theme file:', expect.any(Error));
  });

  it('starts the picker at the six-digit form and shows no swatch for other values', () => {
    const { settings } = open();
    settings.setThemeOverride('--accent', '#abc');
    settings.setThemeOverride('--accent-muted', 'rgba(255, 0, 128, 0.5)');
    act(() => settings.setThemeOverride('--glow-color', 'transparent'));
    expect((screen.getByLabelText('Pick Primary Accent') as HTMLInputElement).value).toBe('#aabbcc');
    expect((screen.getByLabelText('Pick Accent Muted') as HTMLInputElement).value).toBe('#ff0080');
    expect(screen.queryByLabelText('Pick Glow Color')).toBeNull();
    fireEvent.input(screen.getByLabelText('Pick Primary Accent'), { target: { value: '#102030' } });
    expect(settings.getThemeOverrides()['--accent']).toBe('#102030');
  });

  it('moves a px slider one step from 12px to 13px and a unitless one to its number', () => {
    const { settings } = open();
    act(() => settings.setThemeOverride('--radius-md', '12px'));
    const slider = within(editor('--radius-md')).getByRole('slider') as HTMLInputElement;
    expect(slider.value).toBe('12');
    expect(within(editor('--radius-md')).getByText('12px')).toBeTruthy();
    fireEvent.change(slider, { target: { value: '13' } });
    expect(settings.getThemeOverrides()['--radius-md']).toBe('13px');
    fireEvent.change(within(editor('--glass-opacity')).getByRole('slider'), { target: { value: '0.15' } });
    expect(settings.getThemeOverrides()['--glass-opacity']).toBe('0.15');
    fireEvent.change(within(editor('--font-primary')).getByRole('combobox'), { target: { value: "'JetBrains Mono', monospace" } });
    expect(settings.getThemeOverrides()['--font-primary']).toBe("'JetBrains Mono', monospace");
  });
});

describe('the Appearance tab with a malformed custom theme', () => {
  const GOOD = { name: 'Good', tokens: { '--accent': '#123456' } };

  function openWith(customThemes: Record<string, unknown>) {
    const storage = new MemoryStorage({
      setting_customThemes: JSON.stringify({ 'custom-good': GOOD, ...customThemes }),
      setting_themePreset: '"custom-bad"',
    });
    const built = buildStores(new FakeChannel(), storage);
    built.stores.settingsStore.load();
    return renderWithStores(<AppearanceTab />, { with: built });
  }

  it.each([
    ['null', null],
    ['without tokens', { name: 'Bad' }],
    ['with tokens that are not an object', { name: 'Bad', tokens: 'red' }],
    ['with a token that is not text', { name: 'Bad', tokens: { '--surface-raised': 5 } }],
  ])('shows the tab and the good themes beside a stored theme %s', (_n, bad) => {
    openWith({ 'custom-bad': bad });
    expect(card('Classic')).toBeTruthy();
    expect(card('Good')).toBeTruthy();
    expect(screen.queryByText('Bad')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
    expect((within(editor('--accent')).getByRole('textbox') as HTMLInputElement).value).toBe(THEME_PRESETS.classic['--accent']);
  });

  it('gives a card that still cannot be drawn only its own place', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { stores } = openWith({});
    vi.spyOn(stores.settingsStore, 'getCustomThemes').mockReturnValue({
      'custom-good': GOOD,
      'custom-bad': { name: 'Bad', tokens: { '--surface-raised': 5 } } as never,
    });
    act(() => stores.settingsStore.setThemePreset('neon'));
    expect(screen.getByRole('alert').textContent).toContain('This custom theme could not be shown.');
    expect(card('Good')).toBeTruthy();
    expect(card('Neon').querySelector('button')!.getAttribute('aria-pressed')).toBe('true');
  });
});
