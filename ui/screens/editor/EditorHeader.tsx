// The editor's header: the way back, where the page lies (profile and page
// tabs), the view switch, the integrations in use and the backend's state.
import { ArrowLeft, Hammer, Smartphone } from 'lucide-react';
import { Link } from 'react-router-dom';
import type { ConnectionStatus } from '../../core/link/BackendLink';
import type { Page } from '../../core/records/Page';
import { textField } from '../../core/records/readField';
import type { Profile } from '../../core/records/Profile';
import type { EditorViewMode } from './editorLayout';
import { IntegrationStatusMenu } from './IntegrationStatusMenu';
import { PageTabs } from './PageTabs';
import type { Neighbours } from './pageTabs';

export interface EditorHeaderProps {
  profileId: string;
  profile: Profile | null;
  page: Page;
  pages: readonly Page[];
  routePageId: string;
  neighbours: Neighbours;
  viewMode: EditorViewMode;
  actions: readonly string[];
  connectionStatus: ConnectionStatus;
  onOpenPage(pageId: string): void;
  onViewMode(mode: EditorViewMode): void;
}

const VIEW_MODES: { mode: EditorViewMode; caption: string; tooltip: string; icon: typeof Smartphone }[] = [
  { mode: 'mobile', caption: 'Layout', tooltip: 'Mobile Interface View — large preview grid', icon: Smartphone },
  { mode: 'designer', caption: 'Builder', tooltip: 'Action Designer — wide editor panels for button factory mode', icon: Hammer },
];

function ConnectionIndicator({ status }: { status: ConnectionStatus }) {
  const word = status ? status.charAt(0).toUpperCase() + status.slice(1) : 'Disconnected';
  return (
    <span className="flex items-center gap-1.5 text-xs text-gray-400" data-status={status}>
      <span className="h-2 w-2 rounded-full" style={{ backgroundColor: status === 'connected' ? '#22c55e' : '#ef4444' }} />
      {word}
    </span>
  );
}

export function EditorHeader(props: EditorHeaderProps) {
  const { profileId, profile, page, pages, viewMode } = props;
  const crumb = 'rounded px-1 text-gray-400 hover:text-white';
  return (
    <header className="flex h-12 shrink-0 items-center gap-2 border-b border-edge-subtle bg-surface-raised px-3">
      <Link to={`/profiles/${profileId}`} title="Back to profile" aria-label="Back to profile" className="rounded p-1 text-gray-400 hover:bg-surface-hover hover:text-white">
        <ArrowLeft size={18} />
      </Link>
      <nav aria-label="Breadcrumb" className="flex shrink-0 items-center gap-1 text-sm">
        <Link to="/profiles" className={crumb}>
          Profiles
        </Link>
        <span className="text-gray-600">/</span>
        <Link to={`/profiles/${profileId}`} title={textField(profile?.name) || 'Profile'} className={`${crumb} max-w-[10rem] truncate`}>
          {textField(profile?.name) || 'Profile'}
        </Link>
      </nav>
      {pages.length > 1 ? (
        <PageTabs pages={pages} profile={profile} currentPageId={props.routePageId} neighbours={props.neighbours} onOpen={props.onOpenPage} />
      ) : (
        <span className="flex min-w-0 items-center gap-1 text-sm">
          <span className="text-gray-600">/</span>
          <span className="truncate px-1 font-semibold text-white" title={textField(page.name) || 'Page'}>
            {textField(page.name) || 'Page'}
          </span>
        </span>
      )}
      <div className="ml-auto flex shrink-0 items-center gap-3">
        <div role="group" aria-label="View" className="flex rounded-md border border-edge-subtle bg-surface-sunken p-0.5">
          {VIEW_MODES.map(({ mode, caption, tooltip, icon: Icon }) => (
            <button
              key={mode}
              type="button"
              title={tooltip}
              aria-pressed={viewMode === mode}
              onClick={() => viewMode !== mode && props.onViewMode(mode)}
              className={`flex items-center gap-1 rounded px-2 py-0.5 text-xs transition-colors ${
                viewMode === mode ? 'bg-amber-500 text-white' : 'text-gray-400 hover:text-white'
              }`}
            >
              <Icon size={12} aria-hidden />
              {caption}
            </button>
          ))}
        </div>
        <IntegrationStatusMenu actions={props.actions} />
        <ConnectionIndicator status={props.connectionStatus} />
      </div>
    </header>
  );
}
