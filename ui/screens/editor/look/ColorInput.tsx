// A colour with its alpha: a picker, a hex field that takes only what can
// become a colour and goes out once it is one, and an alpha range. The field
// and range follow the value from outside, except the range while it is dragged.
import { useId, useState } from 'react';
import { isCompleteHex, isHexDraft, joinColor, splitColor } from '../../../core/look/colorAlpha';
import { Caption } from './Section';

export interface ColorInputProps {
  caption: string;
  value: string | undefined;
  onChange(value: string): void;
  compact?: boolean;
  showAlpha?: boolean;
  alphaInline?: boolean;
  captionLeft?: boolean;
  alphaCaption?: string;
  mixed?: boolean;
}

export function ColorInput({
  caption,
  value,
  onChange,
  compact = false,
  showAlpha = true,
  alphaInline = false,
  captionLeft = false,
  alphaCaption = 'Alpha',
  mixed,
}: ColorInputProps) {
  const { color, alpha } = splitColor(value);
  // The hex text while it is typed; the alpha while the range is held.
  const [hexDraft, setHexDraft] = useState<string | null>(null);
  const [dragAlpha, setDragAlpha] = useState<number | null>(null);
  const shownAlpha = dragAlpha ?? alpha;
  const alphaId = useId();

  const alphaRange = showAlpha && (
    // Beside a caption on the left the range takes a line of its own.
    <div className={`flex items-center gap-2 ${alphaInline ? 'min-w-0 flex-1' : captionLeft ? 'basis-full' : ''}`}>
      <label htmlFor={alphaId} className="shrink-0 text-[10px] text-gray-500">
        {alphaCaption}
      </label>
      <input
        id={alphaId}
        type="range"
        min={0}
        max={100}
        value={shownAlpha}
        aria-label={`${caption}: ${alphaCaption}`}
        onPointerDown={() => setDragAlpha(alpha)}
        onPointerUp={() => setDragAlpha(null)}
        onPointerCancel={() => setDragAlpha(null)}
        onBlur={() => setDragAlpha(null)}
        onChange={(e) => {
          const next = Math.round(Number(e.target.value));
          if (dragAlpha !== null) setDragAlpha(next);
          onChange(joinColor(color, next));
        }}
        className="min-w-0 flex-1 accent-amber-400"
      />
      <span className="w-9 shrink-0 text-right text-[10px] tabular-nums text-gray-400">{shownAlpha}%</span>
    </div>
  );

  return (
    <div className={`flex gap-1.5 ${captionLeft ? 'flex-wrap items-center' : 'flex-col'}`}>
      <Caption text={caption} mixed={mixed} />
      <div className={`flex items-center gap-2 ${alphaInline ? '' : 'flex-wrap'}`}>
        <input
          type="color"
          aria-label={`${caption} picker`}
          value={color.toLowerCase()}
          onChange={(e) => onChange(joinColor(e.target.value, alpha))}
          className={`shrink-0 cursor-pointer rounded border border-[#52525B] bg-transparent p-0 ${compact ? 'h-7 w-7' : 'h-8 w-10'}`}
        />
        <input
          type="text"
          aria-label={caption}
          maxLength={7}
          spellCheck={false}
          value={hexDraft ?? color}
          onFocus={() => setHexDraft(color)}
          onChange={(e) => {
            const text = e.target.value;
            if (!isHexDraft(text)) return;
            setHexDraft(text);
            if (isCompleteHex(text)) onChange(joinColor(text, alpha));
          }}
          onBlur={() => setHexDraft(null)}
          className={`rounded border border-[#52525B] bg-[#3F3F46] px-2 py-1 font-mono text-xs text-white outline-none focus:border-accent ${
            compact ? 'w-[5.5rem]' : 'w-24'
          }`}
        />
        {alphaInline && alphaRange}
      </div>
      {!alphaInline && alphaRange}
    </div>
  );
}
