// The strip above the canvas that sets the look of new buttons: a tile per
// shape (click to choose, drag onto the canvas to add one there) and the
// look's controls.
import { memo, type DragEvent, type ReactNode } from 'react';
import type { ButtonShape } from '../../core/records/Button';
import { PALETTE_DROP_TYPE } from './PageCanvas';
import { PALETTE_SHAPES, hasRadiusControl, paletteSample, shapeDefaultRadius, type PaletteBorder, type PaletteLook } from './paletteLook';

export interface ShapePaletteProps {
  look: PaletteLook;
  onChange(changes: Partial<PaletteLook>): void;
}

function Control({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex items-center gap-1.5 text-xs text-gray-400">
      <span>{label}</span>
      {children}
    </label>
  );
}

function Switch({ on, label, onToggle }: { on: boolean; label: string; onToggle(): void }) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      aria-label={label}
      onClick={onToggle}
      className={`relative h-4 w-7 shrink-0 rounded-full transition-colors ${on ? 'bg-amber-500' : 'bg-zinc-600'}`}
    >
      <span className={`absolute top-0.5 h-3 w-3 rounded-full bg-white transition-[left] ${on ? 'left-3.5' : 'left-0.5'}`} />
    </button>
  );
}

const RANGE = 'h-1 w-16 accent-amber-500';

function ShapePaletteView({ look, onChange }: ShapePaletteProps) {
  const startDrag = (shape: ButtonShape) => (e: DragEvent) => {
    e.dataTransfer.setData(PALETTE_DROP_TYPE, 'true');
    e.dataTransfer.effectAllowed = 'copy';
    onChange({ shape });
  };
  return (
    <div data-tour="editor-button-palette" className="flex shrink-0 flex-col gap-2 rounded-md border border-edge-subtle bg-surface-raised px-2 py-2">
      {/* In a narrow canvas column the tiles stay one row that scrolls, so the canvas stays in sight. */}
      <div role="group" aria-label="Button shapes" className="flex flex-wrap gap-1.5 @max-sm:flex-nowrap @max-sm:overflow-x-auto @max-sm:pb-1">
        {PALETTE_SHAPES.map(({ shape, caption }) => {
          const selected = shape === look.shape;
          const sample = paletteSample(shape, look, selected);
          return (
            <button
              key={shape}
              type="button"
              draggable
              aria-label={`Select ${caption} shape`}
              aria-pressed={selected}
              title={`${caption}: click to choose, or drag onto the canvas`}
              onClick={() => onChange({ shape })}
              onDragStart={startDrag(shape)}
              className="flex w-16 shrink-0 cursor-grab flex-col items-center justify-between gap-1 rounded-md border px-1 pb-1 pt-2 active:cursor-grabbing"
              style={selected ? { borderColor: '#F59E0B', backgroundColor: 'rgba(245, 158, 11, 0.1)' } : { borderColor: '#52525B' }}
            >
              <span className="flex h-9 items-center justify-center">
                <span style={sample.outer}>
                  <span style={sample.face} />
                </span>
              </span>
              <span className={`text-[11px] leading-none ${selected ? 'text-amber-400' : 'text-gray-400'}`}>{caption}</span>
            </button>
          );
        })}
      </div>
      <div className="flex flex-wrap items-center gap-x-4 gap-y-1.5">
        <Control label="Color">
          <input
            type="color"
            aria-label="Palette button color"
            value={look.color.slice(0, 7)}
            onChange={(e) => onChange({ color: e.target.value })}
            className="h-5 w-7 cursor-pointer rounded border border-edge bg-transparent"
          />
        </Control>
        {hasRadiusControl(look.shape) && (
          <Control label="Radius">
            <input
              type="range"
              min={0}
              max={50}
              aria-label="Palette corner radius"
              value={look.cornerRadius ?? shapeDefaultRadius(look.shape)}
              onChange={(e) => onChange({ cornerRadius: Number(e.target.value) })}
              className={RANGE}
            />
            <span className="w-9 tabular-nums text-gray-300">{look.cornerRadius ?? shapeDefaultRadius(look.shape)}px</span>
          </Control>
        )}
        <Control label="Border">
          <select
            aria-label="Palette border style"
            value={look.border}
            onChange={(e) => onChange({ border: e.target.value as PaletteBorder })}
            className="rounded border border-edge bg-surface-sunken px-1 py-0.5 text-xs text-white"
          >
            <option value="none">None</option>
            <option value="solid">Solid</option>
            <option value="glow">Glow</option>
          </select>
        </Control>
        <Control label="Shadow">
          <Switch on={look.showShadow} label={look.showShadow ? 'Drop shadow on' : 'Drop shadow off'} onToggle={() => onChange({ showShadow: !look.showShadow })} />
        </Control>
        <Control label="Img Blur">
          <input
            type="range"
            min={0}
            max={20}
            aria-label="Palette image blur"
            value={look.imageBlur}
            onChange={(e) => onChange({ imageBlur: Number(e.target.value) })}
            className={RANGE}
          />
        </Control>
        <Control label="Bg Blur">
          <input
            type="range"
            min={0}
            max={20}
            aria-label="Palette background blur"
            value={look.backgroundBlur}
            onChange={(e) => onChange({ backgroundBlur: Number(e.target.value) })}
            className={RANGE}
          />
        </Control>
        <Control label="Inner">
          <Switch on={look.innerShadow} label={look.innerShadow ? 'Inner shadow on' : 'Inner shadow off'} onToggle={() => onChange({ innerShadow: !look.innerShadow })} />
          {look.innerShadow && (
            <input
              type="color"
              aria-label="Palette inner shadow color"
              value={look.innerShadowColor.slice(0, 7)}
              onChange={(e) => onChange({ innerShadowColor: e.target.value })}
              className="h-5 w-7 cursor-pointer rounded border border-edge bg-transparent"
            />
          )}
        </Control>
      </div>
    </div>
  );
}

/** Redrawn only when what it shows changes. */
export const ShapePalette = memo(ShapePaletteView);
