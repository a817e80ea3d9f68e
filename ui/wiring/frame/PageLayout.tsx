// The frame of a screen: the sidebar, a title bar with the backend's state, and
// the scrolling content.
import type { ReactNode } from 'react';
import type { ConnectionStatus } from '../../core/link/BackendLink';
import { StatusDot } from '../../kit/StatusDot';
import { Sidebar } from './Sidebar';

export interface PageLayoutProps {
  children?: ReactNode;
  title?: string;
  connectionStatus?: ConnectionStatus;
}

export function PageLayout({ children, title = 'Dashboard', connectionStatus }: PageLayoutProps) {
  return (
    <div className="flex h-full w-full overflow-hidden">
      <Sidebar />
      <div className="flex-1 min-w-0 flex flex-col">
        <header className="flex items-center bg-surface-raised p-4 border-b border-edge-subtle">
          <div className="w-24 shrink-0" />
          <h1 className="flex-1 min-w-0 text-center text-xl font-bold truncate" title={title}>
            {title}
          </h1>
          <div className="w-24 shrink-0 flex items-center justify-end gap-2 text-sm text-gray-400">
            Status: <StatusDot status={connectionStatus} />
          </div>
        </header>
        <main className="flex-1 overflow-y-auto p-6">{children}</main>
      </div>
    </div>
  );
}
