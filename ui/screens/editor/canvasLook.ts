// How the canvas draws a page: its aspect ratio and width, its background, grid
// and inner shadow, and the toolbar's line about it.
import { assetUrl, contentUrl } from '../../core/backendUrls';
import { pageInnerShadow } from '../../core/buttons/faceStyle';
import { colorOr, colorOrNone } from '../../core/buttons/styleColor';
import { withOpacity } from '../../core/buttons/withOpacity';
import { pageLayout } from '../../core/canvas/geometry';
import { getPresetAspectRatio, getPresetName } from '../../core/records/DevicePreset';
import type { Page } from '../../core/records/Page';

function num(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function text(value: unknown): string | undefined {
  return typeof value === 'string' && value !== '' ? value : undefined;
}

/** "w/h": the preset's shape when the page has one, else 9/16 upright or 16/9. */
export function canvasAspectRatio(page: Pick<Page, 'aspectPreset' | 'aspectRatio'>): string {
  if (page.aspectPreset) return getPresetAspectRatio(page.aspectPreset, page.aspectRatio ?? 'horizontal');
  return page.aspectRatio === 'vertical' ? '9/16' : '16/9';
}

/**
 * The canvas's CSS width inside its frame (a size container holding the space
 * the column leaves it): as wide as the frame, but never so tall that it runs
 * past the frame's height or past 70 % of the window's (an upright page is that
 * high when it fits).
 */
export function canvasWidth(ratio: string): string {
  const [w, h] = ratio.split('/').map(Number);
  const r = Number((w > 0 && h > 0 ? w / h : 16 / 9).toFixed(6));
  return `min(100cqw, calc(100cqh * ${r}), calc(70vh * ${r}))`;
}

interface Background {
  type?: unknown;
  value?: unknown;
}

function backgroundOf(page: Page): Background | null {
  const bg = page.background;
  return bg && typeof bg === 'object' ? (bg as Background) : null;
}

/** The address of the page's background image, or '' when it has none. */
export function pageBackgroundImage(page: Page): string {
  const bg = backgroundOf(page);
  const value = text(bg?.value);
  if (!value) return '';
  if (bg?.type === 'image') return assetUrl(value);
  if (bg?.type === 'url') return contentUrl(value);
  return '';
}

/** The colour painted when no image shows: a colour background, else the page colour (each only when it is a colour). */
export function pageBackgroundColor(page: Page): string | undefined {
  const bg = backgroundOf(page);
  return (bg?.type === 'color' ? colorOrNone(bg.value) : undefined) ?? colorOrNone(page.color);
}

export function pageImageBlur(page: Page): number {
  return Math.max(0, num(page.imageBlur, 0));
}

/** The inset shadow over the page, or undefined when it is off. */
export function pageShadow(page: Page): string | undefined {
  if (!page.innerShadow) return undefined;
  return pageInnerShadow(page as Parameters<typeof pageInnerShadow>[0]);
}

export function gridLineColor(page: Page): string {
  return withOpacity(colorOr(page.gridColor, '#ffffff'), num(page.gridOpacity, 20));
}

/** A line along the left and the top edge of every cell. */
export function gridBackground(page: Page): { backgroundImage: string; backgroundSize: string } {
  const { rows, columns } = pageLayout(page.layout);
  const c = gridLineColor(page);
  return {
    backgroundImage: `linear-gradient(to right, ${c} 1px, transparent 1px), linear-gradient(to bottom, ${c} 1px, transparent 1px)`,
    backgroundSize: `${100 / columns}% ${100 / rows}%`,
  };
}

/** For example "10×10 • Generic — Landscape". */
export function canvasInfo(page: Page): string {
  const { rows, columns } = pageLayout(page.layout);
  const orientation = page.aspectRatio === 'vertical' ? 'Portrait' : 'Landscape';
  return `${columns}×${rows} • ${getPresetName(page.aspectPreset)} — ${orientation}`;
}
