// The Appearance tab: the built-in presets and the user's custom themes, token
// overrides laid over the active one, saving the look as a custom theme, and theme
// files in and out. The app root restyles the UI on every settings change.
import { RotateCcw, Save } from 'lucide-react';
import { useRef, useState, type ReactNode } from 'react';
import { useStores } from '../../../wiring/stores';
import { useStore } from '../../../wiring/useStore';
import {
  THEME_PRESETS,
  THEME_PRESET_INFO,
  THEME_TOKEN_GROUPS,
  type CustomTheme,
  type ThemeTokenDef,
  type ThemeTokens,
} from '../../../core/stores/SettingsStore';
import { FailureBoundary } from '../../../kit/FailureBoundary';
import { UiButton } from '../../../kit/UiButton';
import { errorText } from '../../../core/services/backendChannel';
import { fileSizeProblem } from '../../../core/stores/themeRules';
import { saveDownload } from '../saveDownload';
import { ColorTokenInput, SelectTokenInput, SliderTokenInput } from './TokenInputs';
import { cardSwatches, overrideCount, swatchFill, themeFileName, THEME_FILE_SUFFIX } from './themeLook';

const BUILT_IN_ORDER = ['classic', 'brutalist', 'neon'] as const;

function Swatches({ tokens }: { tokens: Readonly<ThemeTokens> }) {
  const { accent, base, raised } = cardSwatches(tokens);
  return (
    <div className="flex gap-1" aria-hidden="true">
      {[accent, base, raised].map((value, i) => (
        <span key={i} className="w-5 h-5 rounded-sm border border-white/10" style={{ background: swatchFill(value) }} />
      ))}
    </div>
  );
}

function ThemeCard({ active, onSelect, children, footer }: { active: boolean; onSelect: () => void; children: ReactNode; footer?: ReactNode }) {
  return (
    <div
      className={`rounded-lg border-2 bg-surface-raised flex flex-col min-w-0 ${active ? 'border-accent' : 'border-edge-subtle hover:border-edge'}`}
    >
      <button type="button" aria-pressed={active} onClick={onSelect} className="p-3 flex flex-col gap-2 text-left min-w-0 flex-1">
        {children}
      </button>
      {footer}
    </div>
  );
}

function CustomThemeCard({
  theme,
  active,
  onSelect,
  onExport,
  onDelete,
}: {
  theme: CustomTheme;
  active: boolean;
  onSelect: () => void;
  onExport: () => void;
  onDelete: () => void;
}) {
  const { accent, base } = cardSwatches(theme.tokens);
  return (
    <ThemeCard
      active={active}
      onSelect={onSelect}
      footer={
        <div className="flex border-t border-edge-subtle text-xs">
          <button
            type="button"
            aria-label={`Export ${theme.name}`}
            onClick={onExport}
            className="flex-1 py-1.5 text-gray-300 hover:text-white hover:bg-surface-hover"
          >
            Export
          </button>
          <button
            type="button"
            aria-label={`Delete ${theme.name}`}
            onClick={onDelete}
            className="flex-1 py-1.5 text-red-400 hover:text-red-300 hover:bg-surface-hover border-l border-edge-subtle"
          >
            Delete
          </button>
        </div>
      }
    >
      <Swatches tokens={theme.tokens} />
      <span className="font-bold text-sm text-white truncate" title={theme.name}>
        {theme.name}
      </span>
      <span className="font-mono text-[11px] text-gray-400 truncate">
        {accent} · {base}
      </span>
    </ThemeCard>
  );
}

function TokenEditor({ def, value, overridden, onChange }: { def: ThemeTokenDef; value: string; overridden: boolean; onChange: (v: string) => void }) {
  const { control } = def;
  return (
    <div data-token={def.token} className={`pl-3 py-1 border-l-2 ${overridden ? 'border-accent' : 'border-transparent'}`}>
      {control.type === 'color' && <ColorTokenInput label={def.label} value={value} onChange={onChange} />}
      {control.type === 'slider' && <SliderTokenInput label={def.label} value={value} onChange={onChange} control={control} />}
      {control.type === 'select' && <SelectTokenInput label={def.label} value={value} onChange={onChange} control={control} />}
    </div>
  );
}

export function AppearanceTab() {
  const { settingsStore } = useStores();
  const presetId = useStore(settingsStore, (s) => s.getThemePreset());
  const overrides = useStore(settingsStore, (s) => s.getThemeOverrides());
  const customThemes = useStore(settingsStore, (s) => s.getCustomThemes());
  const [naming, setNaming] = useState(false);
  const [name, setName] = useState('');
  const picker = useRef<HTMLInputElement>(null);
  // Why the last import or save did not take, until the next one does.
  const [problem, setProblem] = useState<string | null>(null);

  const custom = Object.prototype.hasOwnProperty.call(customThemes, presetId) ? customThemes[presetId] : undefined;
  const builtIn = (BUILT_IN_ORDER as readonly string[]).includes(presetId) ? (presetId as (typeof BUILT_IN_ORDER)[number]) : undefined;
  const activeTokens: Readonly<ThemeTokens> = custom ? custom.tokens : builtIn ? THEME_PRESETS[builtIn] : THEME_PRESETS.classic;
  const overrideKeys = Object.keys(overrides);
  const defaultsName = builtIn ? THEME_PRESET_INFO[builtIn].name : (custom?.name ?? 'Preset');

  const stopNaming = () => {
    setNaming(false);
    setName('');
  };
  const save = () => {
    const trimmed = name.trim();
    if (!trimmed) return;
    try {
      settingsStore.saveCustomTheme(trimmed);
      setProblem(null);
      stopNaming();
    } catch (err) {
      setProblem(errorText(err, 'The theme could not be saved.'));
    }
  };

  const exportTheme = (id: string) => {
    const text = settingsStore.exportTheme(id);
    if (text === null) return;
    saveDownload(new Blob([text], { type: 'application/json' }), themeFileName(id));
  };

  const importFile = async (input: HTMLInputElement) => {
    const file = input.files?.[0];
    // Reset at once, so the same file can be picked again.
    input.value = '';
    if (!file) return;
    // A file no theme comes near is refused before it is read.
    const tooLarge = fileSizeProblem(file.size);
    try {
      if (tooLarge) throw new Error(tooLarge);
      settingsStore.importTheme(await file.text());
      setProblem(null);
    } catch (err) {
      console.error('Invalid theme file:', err);
      setProblem(`Could not import ${file.name}: ${errorText(err, 'Invalid theme file')}`);
    }
  };

  return (
    <div data-tour="settings-appearance" className="flex flex-col gap-6">
      <section className="flex flex-col gap-3">
        <h3 className="text-xs font-semibold uppercase tracking-wider text-gray-400">Theme</h3>
        <div className="grid grid-cols-3 gap-3">
          {BUILT_IN_ORDER.map((id) => (
            <ThemeCard key={id} active={presetId === id} onSelect={() => settingsStore.setThemePreset(id)}>
              <Swatches tokens={THEME_PRESETS[id]} />
              <span className="font-bold text-sm text-white truncate">{THEME_PRESET_INFO[id].name}</span>
              <span className="text-xs text-gray-400 line-clamp-2">{THEME_PRESET_INFO[id].description}</span>
            </ThemeCard>
          ))}
          {Object.entries(customThemes).map(([id, theme]) => (
            // A theme that still cannot be drawn costs its own card, not the tab.
            <FailureBoundary key={id} what="This custom theme" resetKey={theme}>
              <CustomThemeCard
                theme={theme}
                active={presetId === id}
                onSelect={() => settingsStore.setThemePreset(id)}
                onExport={() => exportTheme(id)}
                onDelete={() => settingsStore.deleteCustomTheme(id)}
              />
            </FailureBoundary>
          ))}
        </div>
        <div className="flex flex-wrap items-center gap-2">
          {naming ? (
            <>
              <input
                autoFocus
                aria-label="Theme name"
                value={name}
                placeholder="Theme name..."
                onChange={(e) => setName(e.target.value)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') save();
                }}
                className="flex-1 min-w-[10rem] max-w-xs px-3 py-1.5 rounded-md bg-surface-sunken border border-edge-subtle text-sm text-white placeholder:text-gray-500 focus:outline-none focus:border-accent"
              />
              <UiButton onClick={save} disabled={name.trim() === ''} className="text-sm py-1.5">
                Save
              </UiButton>
              <UiButton variant="ghost" onClick={stopNaming} className="text-sm py-1.5">
                Cancel
              </UiButton>
            </>
          ) : (
            <>
              <UiButton variant="secondary" onClick={() => setNaming(true)} className="text-sm py-1.5">
                Save Current as Custom
              </UiButton>
              <UiButton variant="secondary" onClick={() => picker.current?.click()} className="text-sm py-1.5">
                Import Theme
              </UiButton>
            </>
          )}
          <input
            ref={picker}
            type="file"
            accept={`.json,${THEME_FILE_SUFFIX}`}
            aria-label="Theme file to import"
            className="hidden"
            onChange={(e) => void importFile(e.currentTarget)}
          />
        </div>
        {problem && (
          <p role="alert" className="text-sm text-red-400 break-words">
            {problem}
          </p>
        )}
      </section>

      {THEME_TOKEN_GROUPS.map((group) => (
        <section key={group.label} className="flex flex-col gap-2" aria-label={group.label}>
          <h3 className="text-xs font-semibold uppercase tracking-wider text-gray-400">{group.label}</h3>
          <div className="rounded-lg border border-edge-subtle bg-surface-raised p-3 flex flex-col gap-2">
            {group.tokens.map((def) => {
              const overridden = Object.prototype.hasOwnProperty.call(overrides, def.token);
              const value = overridden ? overrides[def.token] : (activeTokens[def.token] ?? '');
              return (
                <TokenEditor
                  key={def.token}
                  def={def}
                  value={value}
                  overridden={overridden}
                  onChange={(v) => settingsStore.setThemeOverride(def.token, v)}
                />
              );
            })}
          </div>
        </section>
      ))}

      {overrideKeys.length > 0 && (
        <div className="flex flex-col gap-2">
          <div className="flex flex-wrap gap-2">
            <UiButton variant="secondary" onClick={() => settingsStore.clearThemeOverrides()} className="inline-flex items-center gap-2 text-sm">
              <RotateCcw size={15} aria-hidden="true" /> Reset to {defaultsName} Defaults
            </UiButton>
            {custom && (
              <UiButton onClick={() => settingsStore.updateCustomTheme(presetId)} className="inline-flex items-center gap-2 text-sm">
                <Save size={15} aria-hidden="true" /> Update {custom.name}
              </UiButton>
            )}
          </div>
          <p className="text-xs text-gray-400">{overrideCount(overrideKeys.length)}</p>
        </div>
      )}
    </div>
  );
}
