// One button's face as the paired device shows it: fill or image, shape,
// border or glow, shadows, blur, its text, the live faces and the slider.
import type { CSSProperties, ReactNode } from 'react';
import { cssUrl, assetUrl } from '../../core/backendUrls';
import { faceImageRef, shownLook } from '../../core/buttons/buttonState';
import {
  clipOutline,
  clipPathOf,
  faceBackdropBlur,
  faceBackground,
  faceBorder,
  faceCornerRadius,
  faceImageBlur,
  faceOpacity,
  facePadding,
  faceShadows,
  glowLook,
  hasShapedHitArea,
  imageLayout,
  isSliderButton,
  sliderLook,
  sliderOrientation,
  sliderThumbPercent,
  textAnchor,
  textLook,
  type TextLook,
} from '../../core/buttons/faceStyle';
import { EMPTY_SYSTEM_STATS, type MicState, type SystemStatsSnapshot } from '../../core/buttons/liveFaces';
import { renderLabel, sliderValue, type LiveStateMap } from '../../core/buttons/renderLabel';
import type { Button, ButtonFace as ButtonLook } from '../../core/records/Button';
import { textField } from '../../core/records/readField';
import { MicFace, SystemAudioFace, SystemMonitorFace, UrlFace } from './LiveFaces';
import { useImageLoads } from './useImageLoads';

export const NO_LIVE_STATE: LiveStateMap = Object.freeze({});

export interface ButtonFaceProps {
  button: Button;
  stateB: boolean;
  liveState?: LiveStateMap;
  stats?: SystemStatsSnapshot | null;
  micMuted?: MicState;
  selected?: boolean;
}

const LABEL_CLASSES = 'whitespace-pre-wrap font-medium leading-[1.2] [overflow-wrap:anywhere]';

// A label's placement and default size in shared classes rather than in 200 inline styles.
const ALIGN = { left: 'text-left', center: 'text-center', right: 'text-right' } as const;
const JUSTIFY: Record<number, string> = { 0: 'justify-start', 50: 'justify-center', 100: 'justify-end' };
const ITEMS: Record<number, string> = { 0: 'items-start', 50: 'items-center', 100: 'items-end' };
// White text (the default) and the default corner radii too: they are what most faces draw.
const WHITE = /^#(?:fff|ffffff)$/i;
const RADII: Readonly<Record<string, string>> = { '0': '', '4px': 'rounded-[4px]', '8px': 'rounded-[8px]', '50%': 'rounded-[50%]' };

// React writes every key of a new element's style, an empty one too: a page of
// 200 buttons sets only the properties their looks use.
function only(style: CSSProperties): CSSProperties {
  const set: Record<string, unknown> = {};
  for (const key in style) {
    const value = style[key as keyof CSSProperties];
    if (value !== undefined) set[key] = value;
  }
  return set as CSSProperties;
}

function textStyle(text: TextLook): CSSProperties {
  return {
    color: text.color,
    fontFamily: text.fontFamily,
    ...(text.stroke ? { WebkitTextStroke: `${text.stroke.widthPx}px ${text.stroke.color}`, paintOrder: 'stroke fill' } : {}),
  };
}

/** The text: in state B the B record's name or label first, else the live label. */
function faceText(button: Button, look: ButtonLook, usesB: boolean, liveState: LiveStateMap): string {
  const fromB = usesB ? textField(look.name) || textField(look.label) || '' : '';
  return fromB || renderLabel(button, liveState);
}

/** A label's look: what every label shares in classes, only what differs inline. */
function labelLook(look: ButtonLook) {
  const anchor = textAnchor(look);
  const t = textLook(look);
  const white = WHITE.test(t.color);
  const { fontFamily, ...colours } = textStyle(t);
  const style = only({
    ...colours,
    color: white ? undefined : t.color,
    // The face's own font is inherited anyway.
    fontFamily: fontFamily === 'inherit' ? undefined : fontFamily,
    fontSize: t.fontSizePx ? `${t.fontSizePx}px` : undefined,
  });
  const classes = `${LABEL_CLASSES} ${ALIGN[anchor.align]} ${t.fontSizePx ? '' : 'text-[0.75rem]'} ${white ? 'text-[#fff]' : ''}`;
  // On an edge or the centre, the text is a flex box's own (anonymous) item: it lines up as a span of at most the box's width would.
  const edges = anchor.onEdges ? `flex p-[4px] ${JUSTIFY[anchor.h]} ${ITEMS[anchor.v]} ${classes}` : null;
  return { anchor, classes, edges, style };
}

function FaceText({ look, text }: { look: ButtonLook; text: string }) {
  const { anchor, classes, edges, style } = labelLook(look);
  if (edges !== null) {
    return (
      <div className={`pointer-events-none absolute inset-0 ${edges}`} style={style}>
        {text}
      </div>
    );
  }
  return (
    <span
      className={`pointer-events-none absolute max-w-[calc(100%-8px)] ${classes}`}
      style={{
        ...style,
        left: `${anchor.h}%`,
        top: `${anchor.v}%`,
        transform: `translate(-${anchor.h}%, -${anchor.v}%)`,
      }}
    >
      {text}
    </span>
  );
}

function SliderFace({ button, look, text, liveState }: { button: Button; look: ButtonLook; text: string; liveState: LiveStateMap }) {
  const value = sliderValue(button, liveState);
  const p = sliderThumbPercent(value, button.actionConfig);
  const vertical = sliderOrientation(button) === 'vertical';
  const s = sliderLook(button, look);
  const t = textLook(look);
  const half = s.thumbPx / 2;
  const track: CSSProperties = vertical
    ? { left: 'calc(50% - 3px)', top: '15%', width: 6, height: '70%' }
    : { left: '15%', top: 'calc(50% - 2.5px)', width: '70%', height: 5 };
  const thumb: CSSProperties = vertical ? { left: '50%', top: `${100 - p}%` } : { left: `${p}%`, top: '50%' };
  const valueLabel: CSSProperties = vertical
    ? { left: `calc(50% + ${half + 2}px)`, top: `${100 - p}%`, transform: 'translateY(-50%)' }
    : { top: `calc(50% + ${half + 2}px)`, left: `${p}%`, transform: 'translateX(-50%)' };
  return (
    <div className="pointer-events-none absolute inset-[6px]">
      <div className="absolute rounded-[3px]" style={{ ...track, background: s.trackColor }}>
        <div
          className="absolute rounded-full"
          style={{
            ...thumb,
            width: s.thumbPx,
            height: s.thumbPx,
            transform: 'translate(-50%, -50%)',
            background: s.thumbColor,
            boxShadow: '0 1px 4px rgba(0,0,0,0.5)',
          }}
        />
        {value !== null && text !== '' && (
          <span className="absolute whitespace-nowrap text-[0.5rem]" style={{ ...textStyle(t), ...valueLabel }}>
            {text}
          </span>
        )}
      </div>
      {value === null && look.displayName === true && text !== '' && (
        <span
          className="absolute left-0 right-0 truncate text-center text-[0.55rem]"
          style={{ ...textStyle(t), top: vertical ? 'calc(85% + 4px)' : 'calc(50% + 6.5px)' }}
        >
          {text}
        </span>
      )}
    </div>
  );
}

/** The live face of the button's own action, if it has one. */
function liveFace(button: Button, look: ButtonLook, stats: SystemStatsSnapshot | null | undefined, micMuted: MicState | undefined): ReactNode {
  switch (button.action) {
    case 'system_monitor':
      return <SystemMonitorFace config={button.actionConfig} stats={stats ?? EMPTY_SYSTEM_STATS} text={textLook(look)} />;
    case 'mic_mute':
      return <MicFace muted={micMuted ?? null} />;
    case 'system_audio':
      return <SystemAudioFace config={button.actionConfig} text={textLook(look)} />;
    case 'open_url':
      return button.displayName ? null : <UrlFace config={button.actionConfig} />;
    default:
      return null;
  }
}

/** Fills its positioned parent (the placement box). */
export function ButtonFace({ button, stateB, liveState = NO_LIVE_STATE, stats, micMuted, selected = false }: ButtonFaceProps) {
  const { look, usesB } = shownLook(button, stateB);
  const imageRef = faceImageRef(button, stateB);
  const imageUrl = imageRef ? assetUrl(imageRef) : '';
  const imageShown = useImageLoads(imageUrl);
  const padding = facePadding(look);
  const inset = `${padding}%`;
  const radius = faceCornerRadius(look);
  const clip = clipPathOf(look.shape);
  const glow = glowLook(look);
  const outline = clipOutline(look);
  const slider = isSliderButton(button);
  const text = faceText(button, look, usesB, liveState);
  const textFace = !slider && button.action !== 'system_monitor' && button.action !== 'mic_mute';
  const layout = imageShown ? imageLayout(button) : null;
  const imageBlur = faceImageBlur(look);
  const live = slider ? null : liveFace(button, look, stats, micMuted);
  const textShown = textFace && look.displayName === true && text !== '';
  // A face that shows only its text on an edge or the centre holds that text itself: one element fewer on each of 200 buttons.
  const ownText = textShown && !layout && !slider && live === null && textAnchor(look).onEdges ? labelLook(look) : null;

  return (
    <>
      {glow && clip && (
        // A clipped shape glows through drop shadows of a wrapper: on the clipped layer itself they would be cut off.
        <div
          aria-hidden
          className="pointer-events-none absolute"
          style={{
            inset: `calc(${inset} - ${glow.widthPx}px)`,
            filter: `drop-shadow(0 0 6px ${glow.color}) drop-shadow(0 0 12px ${glow.color})`,
            animation: glow.pulseSeconds === null ? undefined : `glow-pulse ${glow.pulseSeconds}s ease-in-out infinite`,
          }}
        >
          <div className="absolute inset-0" style={{ clipPath: clip, background: glow.color }} />
        </div>
      )}
      {glow && !clip && (
        <div
          aria-hidden
          className={glow.pulseSeconds === null ? 'glow-static-border' : 'glow-pulsing-border'}
          style={
            {
              inset,
              borderRadius: radius,
              '--glow-color': glow.color,
              '--glow-width': `${glow.widthPx}px`,
              ...(glow.pulseSeconds === null ? {} : { '--pulse-duration': `${glow.pulseSeconds}s` }),
              boxShadow: 'none',
              filter: `drop-shadow(0 0 4px ${glow.color}) drop-shadow(0 0 8px ${glow.color})`,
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
        // The common cases (no padding, a shaped hit area, a clipped shape's zero radius) in classes and defaults, not in 200 inline styles.
        className={`absolute overflow-clip ${padding === 0 ? 'inset-0' : ''} ${hasShapedHitArea(look.shape) ? 'pointer-events-auto' : ''} ${RADII[radius] ?? ''} ${ownText?.edges ?? ''}`}
        style={only({
          ...ownText?.style,
          inset: padding === 0 ? undefined : inset,
          borderRadius: Object.hasOwn(RADII, radius) ? undefined : radius,
          clipPath: clip,
          background: faceBackground(look, imageShown),
          border: faceBorder(look),
          boxShadow: faceShadows(look),
          backdropFilter: faceBackdropBlur(look),
        })}
      >
        {layout && (
          <div
            aria-hidden
            className="pointer-events-none absolute inset-0 bg-no-repeat"
            style={{
              backgroundImage: cssUrl(imageUrl),
              backgroundSize: layout.size,
              backgroundPosition: layout.position,
              opacity: faceOpacity(look) / 100,
              filter: imageBlur,
            }}
          />
        )}
        {slider && <SliderFace button={button} look={look} text={text} liveState={liveState} />}
        {live}
        {ownText ? text : textShown && <FaceText look={look} text={text} />}
      </div>
      {selected && padding > 0 && (
        <div aria-hidden className="pointer-events-none absolute inset-0" style={{ border: '1px dashed rgba(212, 160, 23, 0.5)' }} />
      )}
    </>
  );
}
