// The page editor's left panel: the page's settings (name, colours, grid lines,
// background, effects, orientation, target device, grid size) above the button
// library. Every change goes through the editor's page update, which shows it
// at once and rolls it back when the save fails.
import { memo, useState } from 'react';
import { DEFAULT_PRESET_SLUG, listDevicePresets } from '../../../core/records/DevicePreset';
import { NAME_MAX_LENGTH, tooLong } from '../../../core/records/textLimits';
import { GRID_COLOR_DEFAULT, LAYOUT_MAX, LAYOUT_MIN, imageBackground, layoutEntry, pickerColor, shownPageColor } from '../../../core/pageSettings/pageFields';
import type { Button } from '../../../core/records/Button';
import type { Page } from '../../../core/records/Page';
import type { PageChanges } from '../../../core/services/PageService';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { pageLayout } from '../../../core/canvas/geometry';
import { ButtonLibrary, type LibraryOperations } from '../library/ButtonLibrary';
import { LengthHint } from '../../../kit/LimitedTextField';
import { ColorInput } from '../look/ColorInput';
import { ChoiceButtons, DraftText, RangeField, Switch } from '../look/fields';
import { Caption, Section } from '../look/Section';
import { BackgroundField } from './BackgroundField';

export interface PageSettingsPanelProps {
  /** Nothing is drawn without a page. */
  page: Page | null;
  profileId: string;
  buttons: readonly Button[];
  /** The editor's page update; whether it was saved. `pageId` names a page other than the one shown. */
  onUpdatePage(changes: PageChanges, pageId?: string): Promise<boolean>;
  library: LibraryOperations;
  storage?: Storage | null;
  confirm?: (message: string) => boolean;
}

const num = (value: unknown, fallback: number) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);
const text = (value: unknown, fallback: string) => (typeof value === 'string' && value !== '' ? value : fallback);

/** A colour picker with its value written beside it. */
function PickedColor({ caption, label, value, onPick }: { caption: string; label: string; value: string; onPick(value: string): void }) {
  return (
    <div className="flex min-w-0 flex-col gap-1">
      <Caption text={caption} />
      <span className="flex min-w-0 items-center gap-1.5">
        <input
          type="color"
          aria-label={label}
          value={pickerColor(value)}
          onChange={(e) => onPick(e.target.value)}
          className="h-7 w-7 shrink-0 cursor-pointer rounded border border-[#52525B] bg-transparent p-0"
        />
        <span className="truncate font-mono text-[10px] text-gray-400">{value}</span>
      </span>
    </div>
  );
}

/** "Cols" or "Rows": sends only a whole number from 2 to 20, keeping what is typed while it has the focus. */
function LayoutField({ caption, value, onEntry }: { caption: string; value: number; onEntry(value: number): void }) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <label className="flex min-w-0 flex-col gap-1">
      <Caption text={caption} />
      <input
        type="number"
        inputMode="numeric"
        min={LAYOUT_MIN}
        max={LAYOUT_MAX}
        step={1}
        value={draft ?? String(value)}
        onFocus={() => setDraft(String(value))}
        onBlur={() => setDraft(null)}
        onChange={(e) => {
          setDraft(e.target.value);
          const entry = layoutEntry(e.target.value);
          if (entry !== null && entry !== value) onEntry(entry);
        }}
        className={ACTION_INPUT_CLASS}
      />
    </label>
  );
}

/**
 * The page's name, sent as it is typed. As in the page form, an empty name or
 * one over the limit is not sent (the length says why); leaving the field
 * shows the saved name again.
 */
function NameField({ value, onName }: { value: string; onName(name: string): void }) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <label className="flex flex-col gap-1" onBlur={() => setTyped(null)}>
      <Caption text="Name" />
      <DraftText
        label="Page name"
        value={value}
        onChange={(name) => {
          setTyped(name);
          if (name.trim() !== '' && !tooLong(name, NAME_MAX_LENGTH)) onName(name.trim());
        }}
      />
      {typed !== null && tooLong(typed, NAME_MAX_LENGTH) && <LengthHint text={typed} max={NAME_MAX_LENGTH} />}
    </label>
  );
}

function PageFields({ page, onUpdatePage }: Pick<PageSettingsPanelProps, 'onUpdatePage'> & { page: Page }) {
  const update = (changes: PageChanges) => void onUpdatePage(changes);
  const presets = listDevicePresets();
  const preset = text(page.aspectPreset, DEFAULT_PRESET_SLUG);
  const layout = pageLayout(page.layout);
  const shadowOn = page.innerShadow === true;
  const gridColor = text(page.gridColor, GRID_COLOR_DEFAULT);
  const gridOpacity = num(page.gridOpacity, 20);
  return (
    <Section title="Page Settings">
      <NameField value={typeof page.name === 'string' ? page.name : ''} onName={(name) => update({ name })} />
      <div className="grid grid-cols-2 gap-2">
        {!imageBackground(page) && (
          <PickedColor
            caption="Page Color"
            label="Page color"
            value={shownPageColor(page)}
            onPick={(color) => update({ color, background: { type: 'color', value: color } })}
          />
        )}
        <PickedColor caption="Grid Lines" label="Grid line color" value={gridColor} onPick={(color) => update({ gridColor: color })} />
      </div>
      <RangeField caption="Opacity" label="Grid line opacity" value={gridOpacity} min={0} max={100} unit="%" onChange={(v) => update({ gridOpacity: v })} />
      <BackgroundField page={page} onUpdatePage={onUpdatePage} />
      <div className="flex flex-col gap-2">
        <h4 className="text-[10px] font-semibold uppercase tracking-wider text-gray-500">Effects</h4>
        <RangeField
          caption="Image Blur"
          label="Page background image blur"
          value={num(page.imageBlur, 0)}
          min={0}
          max={20}
          unit="px"
          onChange={(v) => update({ imageBlur: v })}
        />
        <div className="flex items-center justify-between gap-2">
          <Caption text="Inner Shadow" />
          <Switch on={shadowOn} label="Inner shadow" onChange={() => update({ innerShadow: !shadowOn })} />
        </div>
        {shadowOn && (
          <>
            <ColorInput
              caption="Shadow Color"
              compact
              captionLeft
              alphaCaption="Alpha"
              value={text(page.innerShadowColor, '#000000')}
              onChange={(v) => update({ innerShadowColor: v })}
            />
            <RangeField
              caption="Shadow Blur"
              label="Page inner shadow blur"
              value={num(page.innerShadowBlur, 6)}
              min={0}
              max={20}
              unit="px"
              onChange={(v) => update({ innerShadowBlur: v })}
            />
            <RangeField
              caption="Shadow Spread"
              label="Page inner shadow spread"
              value={num(page.innerShadowSpread, 2)}
              min={0}
              max={100}
              unit="%"
              onChange={(v) => update({ innerShadowSpread: v })}
            />
          </>
        )}
      </div>
      <div className="flex flex-col gap-1">
        <Caption text="Orientation" />
        <ChoiceButtons
          group="Orientation"
          columns={2}
          choices={[
            { value: 'horizontal', caption: 'Landscape' },
            { value: 'vertical', caption: 'Portrait' },
          ]}
          current={page.aspectRatio === 'vertical' ? 'vertical' : 'horizontal'}
          onChoose={(aspectRatio) => update({ aspectRatio })}
        />
      </div>
      <label className="flex flex-col gap-1">
        <Caption text="Target Device" />
        <select value={preset} onChange={(e) => update({ aspectPreset: e.target.value })} className={ACTION_INPUT_CLASS}>
          {!presets.some((p) => p.slug === preset) && <option value={preset}>{preset}</option>}
          {presets.map((p) => (
            <option key={p.slug} value={p.slug}>
              {p.name}
            </option>
          ))}
        </select>
      </label>
      <label className="flex items-center gap-2 text-[11px] text-gray-300">
        <input
          type="checkbox"
          checked={page.lockOrientation === true}
          onChange={(e) => update({ lockOrientation: e.target.checked })}
          className="accent-amber-400"
        />
        Lock Orientation
      </label>
      <div className="grid grid-cols-2 gap-2">
        <LayoutField caption="Cols" value={layout.columns} onEntry={(columns) => update({ layout: { ...layout, columns } })} />
        <LayoutField caption="Rows" value={layout.rows} onEntry={(rows) => update({ layout: { ...layout, rows } })} />
      </div>
    </Section>
  );
}

function PageSettingsPanelView({ page, profileId, buttons, onUpdatePage, library, storage, confirm }: PageSettingsPanelProps) {
  if (!page) return null;
  return (
    <div className="flex flex-col gap-3 p-3">
      <PageFields page={page} onUpdatePage={onUpdatePage} />
      <ButtonLibrary buttons={buttons} profileId={profileId || null} operations={library} storage={storage} confirm={confirm} />
    </div>
  );
}

/** Redrawn only when what it shows changes, not with every change of the editor around it. */
export const PageSettingsPanel = memo(PageSettingsPanelView);
