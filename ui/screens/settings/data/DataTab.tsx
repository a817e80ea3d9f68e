// The Data tab: the configuration out and in as one bundle, and the automatic backups.
import { useMemo } from 'react';
import { getBackendUrl } from '../../../core/backendUrls';
import { isInShell } from '../../../core/shell';
import { pickFolder } from '../../../core/shell/dialog';
import { BackupScheduleCard } from './BackupScheduleCard';
import { DataRequests } from './dataRequests';
import { ExportImportPanel } from './ExportImportPanel';

export interface DataTabProps {
  /** The backend's HTTP base; the program's own by default. */
  backendUrl?: string;
  /** The folder picker; the shell's inside it, none in a plain browser. */
  pickBackupFolder?: (startAt: string | undefined) => Promise<string | null>;
}

const shellPicker = (startAt: string | undefined) => pickFolder('Select backup folder', startAt);

export function DataTab({ backendUrl = getBackendUrl(), pickBackupFolder = isInShell() ? shellPicker : undefined }: DataTabProps) {
  const requests = useMemo(() => new DataRequests(backendUrl), [backendUrl]);
  return (
    <div className="flex flex-col gap-4">
      <ExportImportPanel requests={requests} />
      <BackupScheduleCard requests={requests} pickFolder={pickBackupFolder} />
    </div>
  );
}
