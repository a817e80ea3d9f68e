// The navigation column of every screen.
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { memo, useEffect, useState } from 'react';
import { Link, useLocation } from 'react-router-dom';
import { errorText } from '../../core/services/backendChannel';
import { openExternal } from '../../core/shell';
import { shownAppVersion } from '../../core/shell/app';
import { useServices } from '../services';
import { useStores } from '../stores';
import { useStore } from '../useStore';
import { SIDEBAR_ITEMS, isItemActive } from './sidebarItems';
import './sidebarIcons.css';

const ITEM = 'flex items-center gap-3 px-3 py-2 rounded-md transition-colors';
const IDLE = 'text-gray-400 hover:bg-surface-hover hover:text-white';
const ACTIVE = 'bg-accent text-white';

/** The sidebar's width in px, expanded and collapsed (its w-64 and w-16). */
export const SIDEBAR_WIDTH = { expanded: 256, collapsed: 64 } as const;

export interface SidebarProps {
  /** The window has no room for the expanded sidebar: it stays collapsed, without its toggle. */
  compact?: boolean;
}

function SidebarView({ compact = false }: SidebarProps) {
  const { pathname } = useLocation();
  const { settingsStore } = useStores();
  const { accountService } = useServices();
  const signedIn = useStore(settingsStore, (s) => Boolean(s.getSetting('accountJwt')));
  const [collapsedByUser, setCollapsed] = useState(false);
  const collapsed = collapsedByUser || compact;
  const [supportError, setSupportError] = useState<string | null>(null);
  const [version, setVersion] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    void shownAppVersion().then((v) => {
      if (live) setVersion(v);
    });
    return () => {
      live = false;
    };
  }, []);

  const openSupport = async () => {
    setSupportError(null);
    try {
      const { deskUrl } = await accountService.getSupportDeskLink();
      await openExternal(deskUrl);
    } catch (err) {
      setSupportError(errorText(err, 'Failed to open support desk'));
    }
  };

  return (
    <nav
      data-tour="sidebar"
      aria-label="Main"
      className={`h-full shrink-0 flex flex-col bg-surface-raised border-r border-edge-subtle transition-[width] duration-300 ${collapsed ? 'w-16' : 'w-64'}`}
    >
      <div className={`flex items-center h-16 px-3 ${collapsed ? 'justify-center' : 'justify-between'}`}>
        {!collapsed && <span className="pl-2 text-xl font-bold text-white uppercase tracking-widest">Vantel</span>}
        {!compact && (
          <button
            type="button"
            onClick={() => setCollapsed((c) => !c)}
            aria-label={collapsed ? 'Expand sidebar' : 'Collapse sidebar'}
            title={collapsed ? 'Expand sidebar' : 'Collapse sidebar'}
            className="p-1.5 rounded-md text-gray-400 hover:bg-surface-hover hover:text-white"
          >
            {collapsed ? <ChevronRight size={18} /> : <ChevronLeft size={18} />}
          </button>
        )}
      </div>
      <ul className="flex-1 overflow-y-auto overflow-x-hidden px-2 space-y-1">
        {SIDEBAR_ITEMS.map((item) => {
          const icon = <span aria-hidden className={`mask-icon size-5 nav-icon-${item.icon}`} />;
          const label = !collapsed && <span className="truncate">{item.label}</span>;
          if (item.kind === 'support') {
            if (!signedIn) return null;
            return (
              <li key={item.label}>
                <button
                  type="button"
                  data-tour={item.tour}
                  onClick={openSupport}
                  title={collapsed ? item.label : undefined}
                  className={`${ITEM} ${IDLE} w-full text-left`}
                >
                  {icon}
                  {label}
                </button>
                {supportError && !collapsed && <p className="px-3 pt-1 text-xs text-red-400">{supportError}</p>}
              </li>
            );
          }
          const active = isItemActive(pathname, item.to);
          return (
            <li key={item.label}>
              <Link
                to={item.to}
                data-tour={item.tour}
                aria-current={active ? 'page' : undefined}
                title={collapsed ? item.label : undefined}
                className={`${ITEM} ${active ? ACTIVE : IDLE}`}
              >
                {icon}
                {label}
              </Link>
            </li>
          );
        })}
      </ul>
      {!collapsed && <p className="px-5 py-4 text-xs text-gray-500">{version ? `Vantel v${version}` : 'Vantel (version unknown)'}</p>}
    </nav>
  );
}

/** Redrawn for its own props and state only: a screen's redraw (the editor's many) leaves it be. */
export const Sidebar = memo(SidebarView);
