import { describe, expect, it } from 'vitest';
import { BACKEND_PORT } from '../../core/buildSettings';
import type { Page } from '../../core/records/Page';
import { canvasAspectRatio, canvasInfo, canvasWidth, gridBackground, gridLineColor, pageBackgroundColor, pageBackgroundImage, pageShadow } from './canvasLook';

const page = (fields: Partial<Page>): Page => ({ id: 'p', profileId: 'pr', ...fields });

describe('how the canvas draws a page', () => {
  it.each([
    [{ aspectPreset: 'ipad-pro-11', aspectRatio: 'vertical' }, '3/4'],
    [{ aspectPreset: 'ipad-pro-11' }, '4/3'],
    [{ aspectPreset: 'galaxy-tab', aspectRatio: 'horizontal' }, '16/10'],
    [{ aspectRatio: 'horizontal' }, '16/9'],
    [{ aspectRatio: 'vertical' }, '9/16'],
    [{}, '16/9'],
  ] as [Partial<Page>, string][])('%j has the ratio %s', (fields, ratio) => {
    expect(canvasAspectRatio(page(fields))).toBe(ratio);
  });

  it('fits its frame and is never higher than 70 % of the window', () => {
    expect(canvasWidth('16/9')).toBe('min(100cqw, calc(100cqh * 1.777778), calc(70vh * 1.777778))');
    expect(canvasWidth('9/19.5')).toBe('min(100cqw, calc(100cqh * 0.461538), calc(70vh * 0.461538))');
  });

  it.each([
    [{ background: { type: 'image', value: 'uploads/bg.png' } }, `http://localhost:${BACKEND_PORT}/uploads/bg.png`],
    [{ background: { type: 'url', value: 'backgrounds/pack/a.jpg' } }, `http://localhost:${BACKEND_PORT}/content/backgrounds/pack/a.jpg`],
    [{ background: { type: 'image' } }, ''],
    [{ background: { type: 'color', value: '#111111' } }, ''],
    [{}, ''],
  ] as [Partial<Page>, string][])('background image of %j', (fields, url) => {
    expect(pageBackgroundImage(page(fields))).toBe(url);
  });

  it.each([
    [{ background: { type: 'color', value: '#111111' }, color: '#5588FF' }, '#111111'],
    [{ background: { type: 'image', value: 'x.png' }, color: '#5588FF' }, '#5588FF'],
    [{ background: { type: 'color', value: 'rgb(1, 2, 3)' } }, 'rgb(1, 2, 3)'],
    [{ background: { type: 'color', value: 'red;background:url(https://x.example/y)' }, color: 'teal' }, 'teal'],
    [{ background: { type: 'color', value: 'url(https://x.example/y)' } }, undefined],
    [{ color: 'url(https://x.example/y)' }, undefined],
    [{}, undefined],
  ] as [Partial<Page>, string | undefined][])('fallback colour of %j', (fields, color) => {
    expect(pageBackgroundColor(page(fields))).toBe(color);
  });

  it.each([
    [{}, 'rgba(255, 255, 255, 0.200)'],
    [{ gridOpacity: 0 }, 'rgba(255, 255, 255, 0.000)'],
    [{ gridColor: '#ff0000', gridOpacity: 55 }, 'rgba(255, 0, 0, 0.550)'],
    [{ gridColor: 'hsl(240 100% 50%)', gridOpacity: 50 }, 'rgba(0, 0, 255, 0.500)'],
    [{ gridColor: 'red;background:url(https://x.example/y)' }, 'rgba(255, 255, 255, 0.200)'],
    [{ gridColor: 'url(https://x.example/y)' }, 'rgba(255, 255, 255, 0.200)'],
  ] as [Partial<Page>, string][])('grid lines of %j are %s', (fields, color) => {
    expect(gridLineColor(page(fields))).toBe(color);
  });

  it('tiles the grid one cell at a time', () => {
    expect(gridBackground(page({ layout: { rows: 5, columns: 4 } })).backgroundSize).toBe('25% 20%');
  });

  it('draws the inner shadow with its defaults', () => {
    expect(pageShadow(page({}))).toBeUndefined();
    expect(pageShadow(page({ innerShadow: true }))).toBe('inset 0 0 6px 2px #000000');
  });

  it.each([
    [{}, '10×10 • Generic — Landscape'],
    [{ layout: { rows: 3, columns: 5 }, aspectPreset: 'ipad-pro-11', aspectRatio: 'vertical' }, '5×3 • iPad Pro 11" — Portrait'],
    [{ aspectPreset: 'unknown' }, '10×10 • Generic — Landscape'],
  ] as [Partial<Page>, string][])('toolbar line of %j', (fields, line) => {
    expect(canvasInfo(page(fields))).toBe(line);
  });
});
