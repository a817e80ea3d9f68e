// The windows of a snapshot, by program name, each with a way to drop it; a Chrome
// window also has its saved tabs under it.
import { Fragment } from 'react';
import { X } from 'lucide-react';
import type { MonitorInfo } from '../../../protocol';
import { isChromeWindow, monitorText, processNameOf, sizePositionText, tabsOf, titleOf, windowRows } from '../../core/presets/presetRules';
import { BrowserTabsEditor } from './BrowserTabsEditor';

export interface CapturedWindowsTableProps {
  snapshot: readonly unknown[];
  monitors: readonly MonitorInfo[];
  onRemove(index: number): void;
  onSaveTabs(index: number, tabs: string[]): void;
}

const CELL = 'px-1.5 py-1 align-top';

export function CapturedWindowsTable({ snapshot, monitors, onRemove, onSaveTabs }: CapturedWindowsTableProps) {
  if (snapshot.length === 0) return <p className="p-3 text-xs text-gray-400">No windows recorded in this snapshot.</p>;
  return (
    <table className="w-full border-collapse text-left text-[11px]">
      <thead className="text-gray-500">
        <tr>
          <th className={CELL}>Process</th>
          <th className={CELL}>Title</th>
          <th className={CELL}>Monitor</th>
          <th className={CELL}>Size / Position</th>
          <th className="w-5">
            <span className="sr-only">Remove</span>
          </th>
        </tr>
      </thead>
      <tbody>
        {windowRows(snapshot).map(({ window, index }) => {
          const process = processNameOf(window);
          const title = titleOf(window);
          const chrome = isChromeWindow(window);
          return (
            <Fragment key={index}>
              <tr className={chrome ? '' : 'border-b border-edge-subtle'} data-window-index={index}>
                <td className={`${CELL} break-words`}>
                  {process ?? '—'}
                  {chrome && <span className="mt-0.5 block w-fit whitespace-nowrap rounded bg-blue-500/20 px-1 text-[10px] font-semibold text-blue-300">Chrome</span>}
                </td>
                <td className={`${CELL} text-gray-300 [overflow-wrap:anywhere]`} title={title ?? undefined}>
                  {title ?? '—'}
                </td>
                <td className={CELL}>{monitorText(window, monitors)}</td>
                <td className={CELL}>{sizePositionText(window)}</td>
                <td className="py-1 align-top">
                  <button
                    type="button"
                    aria-label={`Remove ${process ?? 'window'} from preset`}
                    onClick={() => onRemove(index)}
                    className="rounded p-0.5 text-gray-500 hover:bg-surface-hover hover:text-red-400"
                  >
                    <X size={12} aria-hidden />
                  </button>
                </td>
              </tr>
              {chrome && (
                <tr className="border-b border-edge-subtle">
                  <td colSpan={5} className="px-1.5 pb-1">
                    <BrowserTabsEditor tabs={tabsOf(window)} onSave={(tabs) => onSaveTabs(index, tabs)} />
                  </td>
                </tr>
              )}
            </Fragment>
          );
        })}
      </tbody>
    </table>
  );
}
