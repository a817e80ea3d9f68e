// A scheduled backup as the backend reports it, with updating and removing it.
import { AlertCircle, CheckCircle2, Loader2, RefreshCw, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { BACKUP_TASK_NAME, type ScheduleStatus } from '../../../../protocol';
import { UiButton } from '../../../kit/UiButton';
import type { DataRequests } from './dataRequests';
import { failedResultText, frequencyLabel, isGoodResult } from './scheduleRules';

export type ShownStatus = Partial<Extract<ScheduleStatus, { exists: true }>>;

export interface ScheduleStatusViewProps {
  status: ShownStatus;
  requests: DataRequests;
  onUpdate: () => void;
  onRemoved: () => void;
}

function Line({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <>
      <dt className="text-xs text-gray-400">{label}</dt>
      <dd className="text-xs text-gray-200 break-words min-w-0">{children}</dd>
    </>
  );
}

const has = (status: ShownStatus, key: keyof ShownStatus) => Object.prototype.hasOwnProperty.call(status, key) && status[key] !== undefined;

export function ScheduleStatusView({ status, requests, onUpdate, onRemoved }: ScheduleStatusViewProps) {
  const [asking, setAsking] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const remove = async () => {
    setBusy(true);
    try {
      await requests.removeSchedule();
      onRemoved();
    } catch (err) {
      setError(err instanceof Error && err.message ? err.message : 'Failed to remove schedule.');
      setAsking(false);
    } finally {
      setBusy(false);
    }
  };

  const time = typeof status.time === 'string' && status.time !== '' ? status.time : '—';
  const good = isGoodResult(status.lastResult);
  return (
    <div className="flex flex-col gap-3">
      <div className="rounded-md border border-green-700/60 bg-green-900/20 px-3 py-2">
        <p className="text-sm font-semibold text-green-300">{BACKUP_TASK_NAME} is scheduled</p>
        <p className="text-xs text-gray-200">
          {frequencyLabel(status.frequency)} at {time}
        </p>
      </div>
      <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1">
        {has(status, 'nextRunTime') && <Line label="Next run">{String(status.nextRunTime)}</Line>}
        {has(status, 'lastRunTime') && <Line label="Last run">{String(status.lastRunTime)}</Line>}
        {has(status, 'lastResult') && (
          <Line label="Last result">
            {good ? (
              <span className="inline-flex items-center gap-1 text-green-400">
                <CheckCircle2 size={13} aria-hidden="true" /> Success
              </span>
            ) : (
              <span className="inline-flex items-center gap-1 text-red-400">
                <AlertCircle size={13} aria-hidden="true" /> {failedResultText(status.lastResult)}
              </span>
            )}
          </Line>
        )}
        {has(status, 'scheduledStatus') && <Line label="Status">{String(status.scheduledStatus)}</Line>}
      </dl>
      {error && (
        <p role="alert" className="rounded-md border border-red-700/60 bg-red-900/20 px-3 py-2 text-sm text-red-300 break-words">
          {error}
        </p>
      )}
      {asking ? (
        <div className="flex flex-wrap items-center gap-2">
          <p className="text-sm text-gray-200">Remove the scheduled task? This cannot be undone.</p>
          <UiButton variant="ghost" onClick={() => setAsking(false)} aria-label="Cancel removal" className="text-sm py-1.5">
            Cancel
          </UiButton>
          <UiButton
            variant="danger"
            disabled={busy}
            onClick={() => void remove()}
            aria-label="Confirm removal of backup schedule"
            className="inline-flex items-center gap-2 text-sm py-1.5"
          >
            {busy && <Loader2 size={15} aria-hidden="true" className="animate-spin" />}
            {busy ? 'Removing…' : 'Remove'}
          </UiButton>
        </div>
      ) : (
        <div className="flex flex-wrap gap-2">
          <UiButton variant="secondary" onClick={onUpdate} aria-label="Update backup schedule" className="inline-flex items-center gap-2 text-sm">
            <RefreshCw size={15} aria-hidden="true" /> Update Schedule
          </UiButton>
          <UiButton
            variant="secondary"
            onClick={() => {
              setError(null);
              setAsking(true);
            }}
            aria-label="Remove backup schedule"
            className="inline-flex items-center gap-2 text-sm"
          >
            <Trash2 size={15} aria-hidden="true" /> Remove Schedule
          </UiButton>
        </div>
      )}
    </div>
  );
}
