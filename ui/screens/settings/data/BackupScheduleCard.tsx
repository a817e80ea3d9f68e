// The automatic backup card: the one backup task's status, and making, changing or
// removing it. The backend runs the task only while the program runs.
import { Calendar, ChevronDown, ChevronRight, Loader2, RefreshCw } from 'lucide-react';
import { useEffect, useState } from 'react';
import type { BackupSchedule } from '../../../../protocol';
import { UiButton } from '../../../kit/UiButton';
import type { DataRequests } from './dataRequests';
import { InlineNotice, type Notice } from './parts';
import { ScheduleForm } from './ScheduleForm';
import { DEFAULT_SCHEDULE } from './scheduleRules';
import { ScheduleStatusView, type ShownStatus } from './ScheduleStatusView';

type CardView = 'loading' | 'create' | 'manage' | 'updating' | 'error';

export const NOTICE_MS = 4000;

export interface BackupScheduleCardProps {
  requests: DataRequests;
  pickFolder?: (startAt: string | undefined) => Promise<string | null>;
}

function formValues(status: ShownStatus | null): BackupSchedule {
  const text = (v: unknown, fallback: string) => (typeof v === 'string' && v !== '' ? v : fallback);
  return {
    frequency: (text(status?.frequency, DEFAULT_SCHEDULE.frequency) as BackupSchedule['frequency']),
    time: text(status?.time, DEFAULT_SCHEDULE.time),
    backupDir: text(status?.backupDir, DEFAULT_SCHEDULE.backupDir),
    keepLast: typeof status?.keepLast === 'number' ? status.keepLast : DEFAULT_SCHEDULE.keepLast,
  };
}

export function BackupScheduleCard({ requests, pickFolder }: BackupScheduleCardProps) {
  const [open, setOpen] = useState(false);
  const [view, setView] = useState<CardView>('loading');
  const [status, setStatus] = useState<ShownStatus | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<Notice | null>(null);

  // A notice goes by itself after a while.
  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(null), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  useEffect(() => {
    if (!open || view !== 'loading') return;
    let current = true;
    requests.scheduleStatus().then(
      (answer) => {
        if (!current) return;
        if (answer.exists === true) {
          setStatus(answer);
          setView('manage');
        } else {
          setStatus(null);
          setView('create');
        }
      },
      (err: unknown) => {
        if (!current) return;
        setError(err instanceof Error && err.message ? err.message : 'Failed to check schedule status.');
        setView('error');
      },
    );
    // Closing the card or leaving the screen drops the answer.
    return () => {
      current = false;
    };
  }, [open, view, requests]);

  const show = (message: string) => setNotice({ type: 'success', message });

  // The status is asked for again, so the run times shown belong to the schedule just sent.
  const scheduled = (sent: BackupSchedule, message: string) => {
    setStatus({ ...(status ?? {}), ...sent });
    setView('loading');
    show(message);
  };

  const Chevron = open ? ChevronDown : ChevronRight;
  return (
    <section className="rounded-lg border border-edge-subtle bg-surface-raised">
      <button type="button" aria-expanded={open} onClick={() => setOpen(!open)} className="w-full flex items-center gap-2 px-4 py-3 text-left">
        <Calendar size={16} aria-hidden="true" className="text-accent shrink-0" />
        <span className="text-sm font-semibold text-white">Schedule Automatic Backups</span>
        <span className="rounded bg-surface-sunken px-1.5 text-[11px] uppercase tracking-wide text-gray-400">advanced</span>
        <Chevron size={16} aria-hidden="true" className="ml-auto text-gray-400" />
      </button>
      {open && (
        <div className="border-t border-edge-subtle px-4 py-3 flex flex-col gap-3">
          {notice && <InlineNotice {...notice} onDismiss={() => setNotice(null)} />}
          {view === 'loading' && (
            <p role="status" className="flex items-center gap-2 text-sm text-gray-300">
              <Loader2 size={15} aria-hidden="true" className="animate-spin" /> Checking schedule status…
            </p>
          )}
          {view === 'error' && (
            <div role="alert" className="rounded-md border border-red-700/60 bg-red-900/20 px-3 py-2 flex flex-col gap-2">
              <p className="text-sm text-red-300 break-words">{error || 'Could not retrieve schedule status.'}</p>
              <div>
                <UiButton
                  variant="secondary"
                  onClick={() => {
                    setError(null);
                    setView('loading');
                  }}
                  aria-label="Retry checking schedule status"
                  className="inline-flex items-center gap-2 text-sm py-1.5"
                >
                  <RefreshCw size={15} aria-hidden="true" /> Retry
                </UiButton>
              </div>
            </div>
          )}
          {view === 'create' && <ScheduleForm requests={requests} pickFolder={pickFolder} onSuccess={(sent) => scheduled(sent, 'Backup scheduled successfully.')} />}
          {view === 'updating' && (
            <ScheduleForm
              requests={requests}
              pickFolder={pickFolder}
              initialValues={formValues(status)}
              onSuccess={(sent) => scheduled(sent, 'Schedule updated.')}
              onCancel={() => setView('manage')}
            />
          )}
          {view === 'manage' && status && (
            <ScheduleStatusView
              status={status}
              requests={requests}
              onUpdate={() => setView('updating')}
              onRemoved={() => {
                setStatus(null);
                setView('create');
                show('Backup schedule removed.');
              }}
            />
          )}
          <p className="text-xs text-gray-400">
            Vantel must be running when the task fires. Schedule backups for a time when Vantel is typically open, or configure Vantel to auto-start
            with Windows.
          </p>
        </div>
      )}
    </section>
  );
}
