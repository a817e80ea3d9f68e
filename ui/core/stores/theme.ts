// Built-in themes, the theme editor's token groups, and the pure theme helpers
// behind the settings store's theme API.

export type ThemeTokens = Record<string, string>;
export type BuiltInThemeId = 'classic' | 'brutalist' | 'neon';

export interface CustomTheme {
  name: string;
  tokens: ThemeTokens;
}

const TOKEN_ROWS: ReadonlyArray<readonly [string, string, string, string]> = [
  ['--surface-base', '#000000', '#1a1612', '#0a0014'],
  ['--surface-raised', '#27272a', 'rgba(255,255,255,0.03)', 'rgba(255,255,255,0.02)'],
  ['--surface-overlay', '#27272a', 'rgba(0,0,0,0.4)', 'rgba(255,255,255,0.04)'],
  ['--surface-sunken', '#3f3f46', 'rgba(0,0,0,0.2)', 'rgba(0,0,0,0.3)'],
  ['--surface-hover', '#3f3f46', 'rgba(255,255,255,0.06)', 'rgba(255,255,255,0.06)'],
  ['--border-default', '#52525b', 'rgba(255,122,26,0.2)', 'rgba(255,0,200,0.2)'],
  ['--border-subtle', '#3f3f46', 'rgba(255,255,255,0.05)', 'rgba(0,220,255,0.1)'],
  ['--border-accent', '#D4A017', '#ff7a1a', '#ff00c8'],
  ['--text-primary', '#ffffff', '#ffffff', '#ffffff'],
  ['--text-secondary', '#a1a1aa', 'rgba(255,255,255,0.6)', 'rgba(255,255,255,0.7)'],
  ['--text-tertiary', '#71717a', 'rgba(255,255,255,0.4)', 'rgba(255,255,255,0.4)'],
  ['--accent', '#D4A017', '#ff7a1a', '#ff00c8'],
  ['--accent-hover', '#B8860B', '#cc6215', '#cc00a3'],
  ['--accent-muted', 'rgba(212,160,23,0.15)', 'rgba(255,122,26,0.15)', 'rgba(255,0,200,0.15)'],
  ['--accent-secondary', '#D4A017', '#ff7a1a', '#00dcff'],
  ['--radius-sm', '0.375rem', '0px', '2px'],
  ['--radius-md', '0.5rem', '0px', '4px'],
  ['--radius-lg', '0.75rem', '0px', '4px'],
  [
    '--font-primary',
    "'Rajdhani', ui-sans-serif, system-ui, sans-serif",
    "'JetBrains Mono', monospace",
    "'JetBrains Mono', monospace",
  ],
  ['--font-mono', 'ui-monospace, monospace', "'JetBrains Mono', monospace", "'JetBrains Mono', monospace"],
  ['--glass-blur', '0px', '10px', '20px'],
  ['--glass-opacity', '0', '0.03', '0.02'],
  ['--glass-border-opacity', '0', '0.05', '0.1'],
  ['--glow-color', '#D4A017', '#ff7a1a', '#ff00c8'],
  ['--glow-intensity', '0px', '0px', '12px'],
  ['--shadow-color', 'rgba(0,0,0,0.3)', 'rgba(0,0,0,0.5)', 'rgba(255,0,200,0.2)'],
  ['--scanline-opacity', '0', '0', '0.02'],
  ['--grid-opacity', '0', '0', '0'],
  ['--bg-gradient', 'none', 'none', 'none'],
];

/** Every theme token, in table order. */
export const THEME_TOKENS: readonly string[] = TOKEN_ROWS.map((r) => r[0]);

function column(i: 1 | 2 | 3): ThemeTokens {
  return Object.freeze(Object.fromEntries(TOKEN_ROWS.map((r) => [r[0], r[i]])));
}

export const THEME_PRESETS: Readonly<Record<BuiltInThemeId, Readonly<ThemeTokens>>> = Object.freeze({
  classic: column(1),
  brutalist: column(2),
  neon: column(3),
});

export const THEME_PRESET_INFO: Readonly<Record<BuiltInThemeId, { name: string; description: string }>> =
  Object.freeze({
    classic: {
      name: 'Classic',
      description: 'The original Vantel look — dark zinc surfaces with gold accents.',
    },
    brutalist: {
      name: 'Brutalist',
      description: 'Hard edges, glass panels, and vivid orange on dark parchment.',
    },
    neon: {
      name: 'Neon',
      description: 'Tokyo nightscape — deep purple void with cyan and magenta glow.',
    },
  });

export type ThemeControl =
  | { type: 'color' }
  | { type: 'slider'; min: number; max: number; step: number; unit: string }
  | { type: 'select'; options: ReadonlyArray<{ label: string; value: string }> };

export interface ThemeTokenDef {
  token: string;
  label: string;
  control: ThemeControl;
}

export interface ThemeTokenGroup {
  label: string;
  tokens: readonly ThemeTokenDef[];
}

const color = (token: string, label: string): ThemeTokenDef => ({ token, label, control: { type: 'color' } });
const slider = (token: string, label: string, min: number, max: number, unit: string, step = 1): ThemeTokenDef => ({
  token,
  label,
  control: { type: 'slider', min, max, step, unit },
});

export const THEME_TOKEN_GROUPS: readonly ThemeTokenGroup[] = [
  {
    label: 'Surface Colors',
    tokens: [
      color('--surface-base', 'Base Background'),
      color('--surface-raised', 'Cards & Panels'),
      color('--surface-overlay', 'Modals & Overlays'),
      color('--surface-sunken', 'Inputs & Recessed'),
      color('--surface-hover', 'Hover State'),
    ],
  },
  {
    label: 'Borders',
    tokens: [
      color('--border-default', 'Default Border'),
      color('--border-subtle', 'Subtle Border'),
      color('--border-accent', 'Accent Border'),
    ],
  },
  {
    label: 'Text',
    tokens: [
      color('--text-primary', 'Primary Text'),
      color('--text-secondary', 'Secondary Text'),
      color('--text-tertiary', 'Muted Text'),
    ],
  },
  {
    label: 'Accent',
    tokens: [
      color('--accent', 'Primary Accent'),
      color('--accent-hover', 'Accent Hover'),
      color('--accent-muted', 'Accent Muted'),
      color('--accent-secondary', 'Secondary Accent'),
    ],
  },
  {
    label: 'Geometry',
    tokens: [
      slider('--radius-sm', 'Small Radius', 0, 16, 'px'),
      slider('--radius-md', 'Medium Radius', 0, 24, 'px'),
      slider('--radius-lg', 'Large Radius', 0, 32, 'px'),
    ],
  },
  {
    label: 'Typography',
    tokens: [
      {
        token: '--font-primary',
        label: 'Primary Font',
        control: {
          type: 'select',
          options: [
            { label: 'Rajdhani', value: "'Rajdhani', ui-sans-serif, system-ui, sans-serif" },
            { label: 'JetBrains Mono', value: "'JetBrains Mono', monospace" },
            { label: 'System Default', value: 'ui-sans-serif, system-ui, sans-serif' },
            { label: 'Inter', value: "'Inter', ui-sans-serif, system-ui, sans-serif" },
          ],
        },
      },
    ],
  },
  {
    label: 'Glass Effect',
    tokens: [
      slider('--glass-blur', 'Glass Blur', 0, 50, 'px'),
      slider('--glass-opacity', 'Glass Opacity', 0, 0.3, '', 0.01),
      slider('--glass-border-opacity', 'Glass Border', 0, 0.5, '', 0.01),
    ],
  },
  {
    label: 'Glow & Effects',
    tokens: [
      color('--glow-color', 'Glow Color'),
      slider('--glow-intensity', 'Glow Intensity', 0, 30, 'px'),
      slider('--scanline-opacity', 'Scanlines', 0, 0.1, '', 0.005),
      slider('--grid-opacity', 'Grid Pattern', 0, 0.15, '', 0.005),
    ],
  },
];

export function isBuiltInTheme(id: string): id is BuiltInThemeId {
  return Object.prototype.hasOwnProperty.call(THEME_PRESETS, id);
}

/** A built-in preset's tokens (classic when id names none) with the overrides laid over them. */
export function resolveThemePreset(id: string, overrides: ThemeTokens = {}): ThemeTokens {
  const base = isBuiltInTheme(id) ? THEME_PRESETS[id] : THEME_PRESETS.classic;
  return { ...base, ...overrides };
}

/** The id a custom theme of this name is stored under: "My Theme!" -> "custom-my-theme". */
export function customThemeId(name: string): string {
  const slug = name
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
  if (slug !== '') return `custom-${slug}`;
  // A name without letters or digits ("!!!", "★") still names a theme of its own:
  // the id comes from the whole name, and "--" never comes out of a slug.
  return `custom--${nameDigest(name)}`;
}

// FNV-1a over the name's UTF-16 units, as 8 hex digits.
function nameDigest(name: string): string {
  let hash = 0x811c9dc5;
  for (let i = 0; i < name.length; i++) {
    hash ^= name.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash.toString(16).padStart(8, '0');
}
