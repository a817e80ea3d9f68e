import { describe, expect, it } from 'vitest';
import type { MonitorInfo } from '../../../protocol';
import { capturedText, isChromeWindow, monitorText, sizePositionText, tabsOf, windowRows, withTabs } from './presetRules';
import { tabsToSave } from './tabAddresses';

describe('the windows of a preset as the table shows them', () => {
  it.each<[string, unknown[], number[]]>([
    ['by program name regardless of case', [{ processName: 'zoom.exe' }, { processName: 'Code.exe' }, { processName: 'chrome.exe' }], [2, 1, 0]],
    ['equal names in snapshot order', [{ processName: 'chrome.exe', title: 'b' }, { processName: 'Code.exe' }, { processName: 'Chrome.exe', title: 'a' }, { processName: 'chrome.exe', title: 'c' }], [0, 2, 3, 1]],
    ['windows without a name first, in snapshot order', [{ processName: 'a.exe' }, { title: 'x' }, null, { processName: 7 }], [1, 2, 3, 0]],
    ['nothing for nothing', [], []],
  ])('sorts %s', (_, snapshot, order) => {
    expect(windowRows(snapshot).map((r) => r.index)).toEqual(order);
  });

  const monitors = [{ isPrimary: false }, { isPrimary: true }];
  it.each<[unknown, readonly unknown[], string]>([
    [{ monitorIndex: 1, displayNumber: 2 }, monitors, '2 (Primary)'],
    [{ monitorIndex: 1, displayNumber: 2 }, [], '2'],
    [{ monitorIndex: 0 }, monitors, '1'],
    [{ monitorIndex: 1 }, monitors, '2 (Primary)'],
    [{ monitorIndex: 5 }, monitors, '6'],
    [{ displayNumber: 3 }, monitors, '3'],
    [{ monitorIndex: 'one' }, monitors, '—'],
    [{}, monitors, '—'],
    ['not a window', monitors, '—'],
    [{ monitorIndex: 1 }, [null, { isPrimary: 'yes' }], '2'],
  ])('puts %j on monitor "%s" of %j', (window, list, shown) => {
    expect(monitorText(window, list as MonitorInfo[])).toBe(shown);
  });

  it.each<[unknown, string]>([
    [{ w: 1920, h: 1080, x: -8, y: 12 }, '1920×1080 @ (-8, 12)'],
    [{ w: 800, h: 600 }, '800×600 @ (0, 0)'],
    [{ h: 600, x: 1, y: 1 }, '—'],
    [{ w: '800', h: 600 }, '—'],
    [null, '—'],
  ])('gives %j the size and position "%s"', (window, shown) => {
    expect(sizePositionText(window)).toBe(shown);
  });

  it.each<[unknown, boolean]>([
    [{ processName: 'chrome.exe' }, true],
    [{ processName: 'CHROME.EXE' }, true],
    [{ processName: 'chrome' }, false],
    [{ processName: 'chrome.exe.bak' }, false],
    [{ title: 'chrome.exe' }, false],
  ])('counts %j as a Chrome window: %s', (window, chrome) => {
    expect(isChromeWindow(window)).toBe(chrome);
  });

  it('reads and replaces saved tabs, keeping what else the window and its browser data hold', () => {
    const window = { processName: 'chrome.exe', hwnd: 5, chromeData: { tabs: ['https://a.example/', 4, null], windowId: 2 } };
    expect(tabsOf(window)).toEqual(['https://a.example/']);
    expect(tabsOf({ chromeData: 'x' })).toEqual([]);
    expect(withTabs(window, ['https://b.example/'])).toEqual({ processName: 'chrome.exe', hwnd: 5, chromeData: { tabs: ['https://b.example/'], windowId: 2 } });
    expect(withTabs({ processName: 'chrome.exe' }, [])).toEqual({ processName: 'chrome.exe', chromeData: { tabs: [] } });
  });

  it('shows the time of the last change, else of the creation, and nothing for what is no date', () => {
    const created = capturedText({ createdAt: '2026-01-05T15:07:00Z' });
    expect(created).toMatch(/2026/);
    expect(capturedText({ createdAt: '2026-01-05T15:07:00Z', updatedAt: '2027-03-09T10:00:00Z' })).toMatch(/2027/);
    expect(capturedText({ createdAt: 'soon' })).toBeNull();
    expect(capturedText({ createdAt: 42 as never })).toBeNull();
    expect(capturedText({})).toBeNull();
  });
});

describe('tab addresses as they are saved', () => {
  it.each<[string[], ReturnType<typeof tabsToSave>]>([
    [['https://a.example/', '  ', '', ' http://b.example/x?y=1 '], { tabs: ['https://a.example/', 'http://b.example/x?y=1'] }],
    [['   '], { tabs: [] }],
    [[], { tabs: [] }],
    [['https://a.example/', 'javascript:alert(1)'], { problems: [null, 'Use a web address that starts with http:// or https://'] }],
    [['file:///etc/passwd', '', 'example.com', '--incognito', 'chrome://settings'], { problems: Array(4).fill('Use a web address that starts with http:// or https://') }],
  ])('%j is saved as %j', (entries, outcome) => {
    expect(tabsToSave(entries)).toEqual(outcome);
  });
});
