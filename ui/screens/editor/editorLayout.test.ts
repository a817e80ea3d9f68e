import { describe, expect, it } from 'vitest';
import { CENTRE_BOX, RIGHT_PANEL, fitPanels, sidebarMustCollapse } from './editorLayout';

const EXPANDED = 256;
const COLLAPSED = 64;
const MOBILE_MIN = RIGHT_PANEL.mobile.min;
const DESIGNER_MIN = RIGHT_PANEL.designer.min;

describe('the editor in a narrow window', () => {
  it.each<[string, number, number, number, number, boolean, { left: number; right: number }]>([
    ['1280 wide, Layout, as stored', 1280, 256, 320, MOBILE_MIN, false, { left: 256, right: 320 }],
    ['1280 wide, Builder: the right panel a little narrower', 1280, 256, 560, DESIGNER_MIN, false, { left: 256, right: 536 }],
    ['1280 wide, Builder at its widest: the right panel gives way', 1280, 256, 900, DESIGNER_MIN, false, { left: 256, right: 536 }],
    ['1024 wide, Layout: the right panel narrower', 1024, 256, 320, MOBILE_MIN, false, { left: 256, right: 280 }],
    ['1024 wide, Builder', 1024, 256, 560, DESIGNER_MIN, false, { left: 256, right: 280 }],
    ['1024 wide, both panels at their widest', 1024, 400, 480, MOBILE_MIN, false, { left: 256, right: 280 }],
    ['968 wide: both panels at their minimum beside the expanded sidebar', 968, 256, 320, MOBILE_MIN, false, { left: 200, right: 280 }],
    ['967 wide: the sidebar collapses, which leaves room for both', 967, 256, 320, MOBILE_MIN, true, { left: 256, right: 320 }],
    ['800 wide, Layout', 800, 256, 320, MOBILE_MIN, true, { left: 224, right: 280 }],
    ['800 wide, Builder', 800, 256, 560, DESIGNER_MIN, true, { left: 224, right: 280 }],
  ])('%s', (_, windowWidth, left, right, rightMin, collapses, drawn) => {
    const compact = sidebarMustCollapse(windowWidth, EXPANDED, rightMin);
    expect(compact).toBe(collapses);
    const column = windowWidth - (compact ? COLLAPSED : EXPANDED);
    const fitted = fitPanels(column, left, right, rightMin);
    expect(fitted).toEqual(drawn);
    // The canvas column keeps its minimum, padding included, beside the two 4 px handles.
    expect(column - fitted.left - fitted.right - 8).toBeGreaterThanOrEqual(CENTRE_BOX);
  });

  it('never draws a panel below its minimum, even where nothing fits', () => {
    expect(fitPanels(500, 256, 320, MOBILE_MIN)).toEqual({ left: 200, right: 280 });
  });
});
