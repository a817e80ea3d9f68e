// An 80 x 80 preview of a button, drawn as the canvas draws its face but
// simpler: no inner shadow, blur, crop or scale, the image whole and centred,
// one line of text and no live label, live faces or slider.
import type { CSSProperties } from 'react';
import { assetUrl, cssUrl } from '../../core/backendUrls';
import { faceImageRef } from '../../core/buttons/buttonState';
import {
  clipOutline,
  clipPathOf,
  faceBackground,
  faceBorder,
  faceCornerRadius,
  faceOpacity,
  facePadding,
  textLook,
} from '../../core/buttons/faceStyle';
import { previewGlow, previewShadow, previewText } from '../../core/buttons/previewStyle';
import type { Button } from '../../core/records/Button';
import { useImageLoads } from './useImageLoads';

const TEXT_PLACE: Record<string, CSSProperties> = {
  top: { top: 4 },
  bottom: { bottom: 4 },
  middle: { top: '50%', transform: 'translateY(-50%)' },
};

function PreviewFace({ button }: { button: Button }) {
  const imageRef = faceImageRef(button, false);
  const imageUrl = imageRef ? assetUrl(imageRef) : '';
  const imageShown = useImageLoads(imageUrl);
  const inset = `${facePadding(button)}%`;
  const radius = faceCornerRadius(button);
  const clip = clipPathOf(button.shape);
  const glow = previewGlow(button);
  const outline = clipOutline(button);
  const text = previewText(button);
  const t = textLook(button);

  return (
    <>
      {glow && clip && (
        // A clipped shape's glow is the outline drawn larger behind the face, as on the canvas.
        <div
          aria-hidden
          data-preview-glow
          className="pointer-events-none absolute"
          style={{
            inset: `calc(${inset} - ${glow.widthPx}px)`,
            clipPath: clip,
            background: glow.color,
            animation: glow.pulseSeconds === null ? undefined : `glow-pulse ${glow.pulseSeconds}s ease-in-out infinite`,
          }}
        />
      )}
      {glow && !clip && (
        <div
          aria-hidden
          data-preview-glow
          className={glow.pulseSeconds === null ? 'glow-static-border' : 'glow-pulsing-border'}
          style={
            {
              inset,
              borderRadius: radius,
              '--glow-color': glow.color,
              '--glow-width': `${glow.widthPx}px`,
              ...(glow.pulseSeconds === null ? {} : { '--pulse-duration': `${glow.pulseSeconds}s` }),
            } as CSSProperties
          }
        />
      )}
      {outline && (
        <div
          aria-hidden
          className="pointer-events-none absolute"
          style={{ inset: `calc(${inset} - ${outline.widthPx}px)`, clipPath: clip, background: outline.color }}
        />
      )}
      <div
        data-face
        className="absolute overflow-hidden"
        style={{
          inset,
          borderRadius: radius,
          clipPath: clip,
          background: faceBackground(button, imageShown),
          border: faceBorder(button),
          boxShadow: previewShadow(button),
        }}
      >
        {imageShown && (
          <div
            aria-hidden
            className="absolute inset-0 bg-contain bg-center bg-no-repeat"
            style={{ backgroundImage: cssUrl(imageUrl), opacity: faceOpacity(button) / 100 }}
          />
        )}
        {text && (
          <span
            className="absolute left-1 right-1 truncate text-center"
            style={{
              ...TEXT_PLACE[text.place],
              color: t.color,
              fontFamily: t.fontFamily,
              fontSize: t.fontSizePx ? `${t.fontSizePx}px` : '0.75rem',
              fontWeight: 500,
              lineHeight: 1.2,
              ...(t.stroke ? { WebkitTextStroke: `${t.stroke.widthPx}px ${t.stroke.color}`, paintOrder: 'stroke fill' } : {}),
            }}
          >
            {text.text}
          </span>
        )}
      </div>
    </>
  );
}

export function ButtonPreview({ button, caption }: { button: Button; caption?: string }) {
  return (
    <figure className="m-0 flex flex-col items-center gap-1">
      <div className="relative h-20 w-20" role="img" aria-label={caption ? `${caption} preview` : 'Button preview'}>
        <PreviewFace button={button} />
      </div>
      {caption && <figcaption className="text-[10px] uppercase tracking-wider text-gray-400">{caption}</figcaption>}
    </figure>
  );
}
