// The field editor of one look (a button, its state B record, or in batch mode
// what the selected buttons have in common), in four sections that start closed.
// Values are always read from the record passed in; every change goes out
// through `update` (look fields) or `updateBackground`.
import {
  borderMode,
  borderModeChanges,
  CLIP_SHAPE_NAMES,
  effectiveCornerRadius,
  hasCornerRadius,
  isLegacySlider,
  migrateSliderChanges,
  SHAPE_CHOICES,
  shownValue,
  SLIDER_SHAPE_NAMES,
  type LookData,
  type LookField,
  type LookUpdate,
} from '../../../core/look/appearance';
import type { ButtonBackground } from '../../../core/records/Button';
import { ColorInput } from './ColorInput';
import { ChoiceButtons, NARROW_INPUT_CLASS, RangeField, Switch } from './fields';
import { ImageParameters, type ImageUpload } from './ImageParameters';
import { NumberInput } from './NumberInput';
import { Caption, Section } from './Section';
import { TextParameters } from './TextParameters';

export interface AppearanceEditorProps {
  data: LookData;
  /** Always empty in this program; kept so a look can show another's values. */
  fallback?: LookData;
  update: LookUpdate;
  updateBackground(background: ButtonBackground | null): void;
  /** Where uploaded images are served from; none in batch mode. */
  backendUrl?: string;
  /** The image upload of this look; none in batch mode. */
  upload?: ImageUpload;
  iconPacksLoading?: boolean;
  openIconPicker?(): void;
  batch?: boolean;
  mixed?: ReadonlySet<string>;
}

/** What every section of the editor is handed. */
export interface LookSectionProps extends AppearanceEditorProps {
  fallback: LookData;
  shown<F extends LookField>(field: F): ReturnType<typeof shownValue<F>>;
  isMixed(...fields: string[]): boolean;
}

function ButtonParameters({ data, fallback, update, shown, isMixed }: LookSectionProps) {
  const shape = shown('shape');
  const radius = effectiveCornerRadius(data, fallback);
  const hasRadius = hasCornerRadius(data, fallback);
  const circle = shape === 'circle';
  const kind = shape === 'vertical_slider' ? 'vertical fader' : 'horizontal slider';
  return (
    <Section title="Button Parameters" open={false}>
      <div className="flex flex-col gap-1">
        <Caption text="Shape" mixed={isMixed('shape')} />
        <ChoiceButtons group="Shape" columns={4} choices={SHAPE_CHOICES} current={isMixed('shape') ? null : shape} onChoose={(value) => update('shape', value)} />
      </div>
      {!CLIP_SHAPE_NAMES.has(shape) && (
        <div className="flex flex-col gap-1">
          <span className="flex items-center justify-between gap-2">
            <span>
              <Caption text="Corner Radius" mixed={isMixed('cornerRadius', 'shape')} />
              <span className="ml-1 text-[10px] text-gray-500">{circle ? '(circle uses 50% radius)' : `${radius}px`}</span>
            </span>
            <button
              type="button"
              aria-label="Reset corner radius to shape default"
              disabled={!hasRadius || circle}
              onClick={() => update('cornerRadius', null)}
              className="rounded border border-[#52525B] px-1.5 py-0.5 text-[10px] text-gray-300 hover:border-gray-400 disabled:opacity-40"
            >
              Reset
            </button>
          </span>
          <RangeField label="Corner radius in pixels" value={Math.min(50, radius)} min={0} max={50} unit="px" disabled={circle} onChange={(v) => update('cornerRadius', v)} />
        </div>
      )}
      {SLIDER_SHAPE_NAMES.has(shape) && (
        <>
          <p className="text-[11px] text-gray-400">
            Slider shape — on the phone this renders as a draggable {kind}. Configure the audio target and range in the Action tab.
          </p>
          <RangeField
            caption="Thumb Size"
            label="Slider thumb size in pixels"
            value={shown('sliderThumbSize')}
            min={4}
            max={30}
            unit="px"
            mixed={isMixed('sliderThumbSize')}
            onChange={(v) => update('sliderThumbSize', v)}
          />
          <ColorInput caption="Track Color" alphaInline value={shown('sliderTrackColor')} mixed={isMixed('sliderTrackColor')} onChange={(v) => update('sliderTrackColor', v)} />
        </>
      )}
      {isLegacySlider(data) && (
        <div className="flex flex-col gap-2 rounded border border-amber-400/40 p-2">
          <span className="text-[11px] font-semibold text-amber-400">Legacy Slider</span>
          <div className="flex flex-wrap gap-2">
            <button
              type="button"
              onClick={() => update(migrateSliderChanges(data))}
              className="rounded bg-accent px-2 py-1 text-[11px] font-medium text-black hover:bg-accent-hover"
            >
              Migrate to Slider Shape
            </button>
            <button
              type="button"
              onClick={() => update('controlType', 'button')}
              className="rounded border border-[#52525B] px-2 py-1 text-[11px] text-gray-300 hover:border-gray-400"
            >
              Make Button
            </button>
          </div>
          <p className="text-[10px] text-gray-400">
            This button uses the deprecated controlType field. Click Migrate to switch to the new shape-based slider.
          </p>
        </div>
      )}
    </Section>
  );
}

const BORDER_CHOICES = [
  { value: 'none', caption: 'None' },
  { value: 'solid', caption: 'Solid' },
  { value: 'glow', caption: 'Glow' },
] as const;

const GLOW_MODES = [
  { value: 'animated', caption: 'Animated (Steady)' },
  { value: 'pulsing', caption: 'Pulsing' },
] as const;

function SwitchRow({ caption, label, on, mixed, onChange }: { caption: string; label: string; on: boolean; mixed?: boolean; onChange(on: boolean): void }) {
  return (
    <div className="flex items-center justify-between gap-2">
      <Caption text={caption} mixed={mixed} />
      <Switch label={label} on={on} onChange={onChange} />
    </div>
  );
}

function EffectParameters({ data, fallback, update, shown, isMixed }: LookSectionProps) {
  const mode = borderMode(data, fallback);
  const width = shown('borderWidth');
  return (
    <Section title="Effect Parameters" open={false}>
      <div className="grid grid-cols-2 gap-3">
        <RangeField caption="Image Blur" label="Image blur in pixels" value={shown('imageBlur')} min={0} max={20} unit="px" mixed={isMixed('imageBlur')} onChange={(v) => update('imageBlur', v)} />
        <RangeField
          caption="Background Blur"
          label="Background blur in pixels"
          value={shown('backgroundBlur')}
          min={0}
          max={20}
          unit="px"
          mixed={isMixed('backgroundBlur')}
          onChange={(v) => update('backgroundBlur', v)}
        />
      </div>
      <SwitchRow caption="Inner Shadow" label="Inner shadow" on={shown('innerShadow')} mixed={isMixed('innerShadow')} onChange={(on) => update('innerShadow', on)} />
      <SwitchRow caption="Drop Shadow" label="Drop shadow" on={shown('showShadow')} mixed={isMixed('showShadow')} onChange={(on) => update('showShadow', on)} />
      {shown('innerShadow') && (
        <div className="flex flex-col gap-3 border-l border-edge-subtle pl-2">
          <ColorInput caption="Shadow Color" value={shown('innerShadowColor')} mixed={isMixed('innerShadowColor')} onChange={(v) => update('innerShadowColor', v)} />
          <RangeField
            caption="Shadow Blur"
            label="Inner shadow blur in pixels"
            value={shown('innerShadowBlur')}
            min={0}
            max={20}
            unit="px"
            mixed={isMixed('innerShadowBlur')}
            onChange={(v) => update('innerShadowBlur', v)}
          />
          <RangeField
            caption="Shadow Spread"
            label="Inner shadow spread percentage"
            value={shown('innerShadowSpread')}
            min={0}
            max={100}
            unit="%"
            mixed={isMixed('innerShadowSpread')}
            onChange={(v) => update('innerShadowSpread', v)}
          />
        </div>
      )}
      <div className="flex flex-col gap-1">
        <Caption text="Border" mixed={isMixed('borderWidth', 'glowBorder')} />
        <ChoiceButtons group="Border" choices={BORDER_CHOICES} current={isMixed('borderWidth', 'glowBorder') ? null : mode} onChoose={(m) => update(borderModeChanges(m, data, fallback))} />
      </div>
      {mode !== 'none' && (
        <div className="flex flex-col gap-3 border-l border-edge-subtle pl-2">
          <label className="flex items-center justify-between gap-2">
            <Caption text="Width" mixed={isMixed('borderWidth')} />
            {/* A glow over a width of 0 is drawn 2 px wide: that is what shows. */}
            <NumberInput label="Border width" value={width > 0 ? width : 2} fallback={1} min={1} max={10} onChange={(v) => update('borderWidth', v)} className={NARROW_INPUT_CLASS} />
          </label>
          {mode === 'solid' ? (
            <ColorInput caption="Border Color" alphaCaption="Border Alpha" value={shown('borderColor')} mixed={isMixed('borderColor')} onChange={(v) => update('borderColor', v)} />
          ) : (
            <ColorInput caption="Glow Color" alphaCaption="Glow Alpha" value={shown('glowColor')} mixed={isMixed('glowColor')} onChange={(v) => update('glowColor', v)} />
          )}
        </div>
      )}
      {mode === 'glow' && (
        <div className="flex flex-col gap-3 border-l border-edge-subtle pl-2">
          <div className="flex flex-col gap-1">
            <Caption text="Glow Mode" mixed={isMixed('glowMode')} />
            <ChoiceButtons group="Glow Mode" choices={GLOW_MODES} current={isMixed('glowMode') ? null : shown('glowMode')} onChoose={(m) => update('glowMode', m)} />
          </div>
          {shown('glowMode') === 'pulsing' && (
            <div className="grid grid-cols-2 gap-3">
              <label className="flex flex-col gap-1">
                <Caption text="Pulses" mixed={isMixed('glowPulseCount')} />
                <NumberInput label="Pulses" value={shown('glowPulseCount')} fallback={1} min={1} max={10} onChange={(v) => update('glowPulseCount', v)} />
              </label>
              <label className="flex flex-col gap-1">
                <Caption text="Interval (s)" mixed={isMixed('glowPulseInterval')} />
                <NumberInput
                  label="Interval (s)"
                  value={shown('glowPulseInterval')}
                  fallback={1}
                  min={0.5}
                  max={10}
                  step={0.5}
                  onChange={(v) => update('glowPulseInterval', v)}
                />
              </label>
            </div>
          )}
        </div>
      )}
      <SwitchRow
        caption="Haptic Feedback"
        label="Haptic feedback"
        on={shown('hapticFeedback')}
        mixed={isMixed('hapticFeedback')}
        onChange={(on) => update('hapticFeedback', on)}
      />
    </Section>
  );
}

export function AppearanceEditor(props: AppearanceEditorProps) {
  const fallback = props.fallback ?? {};
  const mixed = props.batch ? props.mixed : undefined;
  const section: LookSectionProps = {
    ...props,
    fallback,
    shown: (field) => shownValue(field, props.data, fallback),
    isMixed: (...fields) => !!mixed && fields.some((f) => mixed.has(f)),
  };
  return (
    <div className="flex flex-col gap-2">
      <TextParameters {...section} />
      <ImageParameters {...section} />
      <ButtonParameters {...section} />
      <EffectParameters {...section} />
    </div>
  );
}
