// The look editor's "Text Parameters": name, label, live label template (with
// the parameter browser), text colour, position, font, size and outline.
import { Info } from 'lucide-react';
import { useRef, useState } from 'react';
import {
  FONT_CHOICES,
  horizontalAlignChanges,
  shownHPercent,
  shownLabel,
  shownVPercent,
  verticalAlignChanges,
  type HorizontalAlign,
  type VerticalAlign,
} from '../../../core/look/appearance';
import { insertTemplate } from '../../../core/look/liveParameters';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import type { LookSectionProps } from './AppearanceEditor';
import { ColorInput } from './ColorInput';
import { ChoiceButtons, DraftText, NARROW_INPUT_CLASS, RangeField, type Choice } from './fields';
import { NumberInput } from './NumberInput';
import { ParameterBrowser } from './ParameterBrowser';
import { Caption, Section } from './Section';

const H_CHOICES: readonly Choice<HorizontalAlign>[] = [
  { value: 'left', caption: 'Left', label: 'Text align left' },
  { value: 'center', caption: 'Center', label: 'Text align center' },
  { value: 'right', caption: 'Right', label: 'Text align right' },
];
const V_CHOICES: readonly Choice<VerticalAlign>[] = [
  { value: 'top', caption: 'Top', label: 'Text vertical align top' },
  { value: 'center', caption: 'Center', label: 'Text vertical align center' },
  { value: 'bottom', caption: 'Bottom', label: 'Text vertical align bottom' },
];
const PERCENT_OF: Readonly<Record<string, number>> = { left: 0, top: 0, center: 50, right: 100, bottom: 100 };

/** The button whose percentage is the current one, if any. */
function atPercent<T extends string>(choices: readonly Choice<T>[], percent: number): T | null {
  return choices.find((c) => PERCENT_OF[c.value] === percent)?.value ?? null;
}

function Position({ axis, choices, percent, label, onChoose, onPercent, mixed }: {
  axis: string;
  choices: readonly Choice<HorizontalAlign | VerticalAlign>[];
  percent: number;
  label: string;
  onChoose(value: string): void;
  onPercent(value: number): void;
  mixed: boolean;
}) {
  return (
    <div className="flex flex-col gap-1">
      <span className="flex items-center gap-2">
        <span className="w-4 text-[11px] text-gray-400">{axis}</span>
        <ChoiceButtons group={`${axis === 'H:' ? 'Horizontal' : 'Vertical'} text alignment`} choices={choices} current={mixed ? null : atPercent(choices, percent)} onChoose={onChoose} />
        {mixed && <span className="text-[11px] text-amber-400">(Mixed)</span>}
      </span>
      <div className="flex items-center gap-2 pl-6">
        <RangeField label={label} value={Math.round(percent)} min={0} max={100} unit="%" onChange={onPercent} />
        <span className="w-9 shrink-0 text-right text-[10px] tabular-nums text-gray-400">{Math.round(percent)}%</span>
      </div>
    </div>
  );
}

export function TextParameters({ data, fallback, update, shown, isMixed, batch }: LookSectionProps) {
  const [browsing, setBrowsing] = useState(false);
  const infoButton = useRef<HTMLButtonElement>(null);
  const template = shown('labelTemplate');
  const font = shown('fontFamily');
  const fonts = FONT_CHOICES.some((f) => f.value === font) ? FONT_CHOICES : [...FONT_CHOICES, { caption: font, value: font }];

  return (
    <Section title="Text Parameters" open={false}>
      <label className="flex flex-col gap-1">
        <Caption text="Button Name" mixed={isMixed('name')} />
        <DraftText label="Button Name" placeholder="Required" disabled={batch} value={shown('name')} onChange={(v) => update('name', v)} />
      </label>
      <div className="flex flex-col gap-1">
        <Caption text="Button Label" mixed={isMixed('label')} />
        <DraftText multiline label="Button Label" placeholder="Display text" disabled={batch} value={shownLabel(data, fallback)} onChange={(v) => update('label', v)} />
        <span className="flex items-center gap-2">
          <span className="text-[11px] text-gray-400">Show/Hide</span>
          <ChoiceButtons
            group="Show/Hide"
            choices={[
              { value: 'show', caption: 'Show' },
              { value: 'hide', caption: 'Hide' },
            ]}
            current={isMixed('displayName') ? null : shown('displayName') ? 'show' : 'hide'}
            onChoose={(v) => update('displayName', v === 'show')}
          />
          {isMixed('displayName') && <span className="text-[11px] text-amber-400">(Mixed)</span>}
        </span>
      </div>
      <div className="relative flex flex-col gap-1">
        <span className="flex items-center justify-between gap-2">
          <Caption text="Label Template" mixed={isMixed('labelTemplate')} />
          <span className="flex items-center gap-1 text-[10px] text-gray-500">
            Live data override.
            <button
              type="button"
              aria-label="Show available label template patterns"
              aria-expanded={browsing}
              disabled={batch}
              ref={infoButton}
              onClick={() => setBrowsing((b) => !b)}
              className="rounded-full text-gray-400 hover:text-amber-400 disabled:opacity-40"
            >
              <Info size={13} aria-hidden="true" />
            </button>
          </span>
        </span>
        <DraftText label="Label Template" placeholder="{spotify.state.title}" disabled={batch} value={template} onChange={(v) => update('labelTemplate', v)} />
        {browsing && <ParameterBrowser toggle={infoButton} onClose={() => setBrowsing(false)} onInsert={(t) => update('labelTemplate', insertTemplate(template, t))} />}
      </div>
      <ColorInput caption="Text Color" compact alphaInline alphaCaption="Text Alpha" value={shown('textColor')} mixed={isMixed('textColor')} onChange={(v) => update('textColor', v)} />
      <div className="flex flex-col gap-2">
        <Caption text="Text Position" />
        <Position
          axis="H:"
          choices={H_CHOICES}
          percent={shownHPercent(data, fallback)}
          label="Horizontal text position (0–100%)"
          mixed={isMixed('textAlign', 'textAlignHPercent')}
          onChoose={(v) => update(horizontalAlignChanges(v as HorizontalAlign))}
          onPercent={(v) => update('textAlignHPercent', v)}
        />
        <Position
          axis="V:"
          choices={V_CHOICES}
          percent={shownVPercent(data, fallback)}
          label="Vertical text position (0–100%)"
          mixed={isMixed('textAlignVertical', 'textAlignVPercent')}
          onChoose={(v) => update(verticalAlignChanges(v as VerticalAlign))}
          onPercent={(v) => update('textAlignVPercent', v)}
        />
      </div>
      <div className="grid grid-cols-[minmax(0,1fr)_auto_auto] items-end gap-2">
        <label className="flex min-w-0 flex-col gap-1">
          <Caption text="Font" mixed={isMixed('fontFamily')} />
          <select aria-label="Font" value={font} onChange={(e) => update('fontFamily', e.target.value)} className={ACTION_INPUT_CLASS}>
            {fonts.map((f) => (
              <option key={f.value} value={f.value}>
                {f.caption}
              </option>
            ))}
          </select>
        </label>
        <label className="flex flex-col gap-1">
          <Caption text="Size" mixed={isMixed('fontSize')} />
          <NumberInput label="Size" value={shown('fontSize')} fallback={12} min={8} max={48} onChange={(v) => update('fontSize', v)} className={NARROW_INPUT_CLASS} />
        </label>
        <div className="flex flex-col gap-1">
          <Caption text="Stroke" mixed={isMixed('textStroke')} />
          <ChoiceButtons
            group="Stroke"
            choices={[
              { value: 'off', caption: 'Off' },
              { value: 'on', caption: 'On' },
            ]}
            current={isMixed('textStroke') ? null : shown('textStroke') ? 'on' : 'off'}
            onChoose={(v) => update('textStroke', v === 'on')}
          />
        </div>
      </div>
      {shown('textStroke') && (
        <div className="flex flex-col gap-3 border-l border-edge-subtle pl-2">
          <ColorInput caption="Stroke Color" value={shown('textStrokeColor')} mixed={isMixed('textStrokeColor')} onChange={(v) => update('textStrokeColor', v)} />
          <label className="flex items-center justify-between gap-2">
            <Caption text="Width" mixed={isMixed('textStrokeWidth')} />
            <NumberInput label="Stroke width" value={shown('textStrokeWidth')} fallback={1} min={1} max={5} onChange={(v) => update('textStrokeWidth', v)} className={NARROW_INPUT_CLASS} />
          </label>
        </div>
      )}
    </Section>
  );
}
