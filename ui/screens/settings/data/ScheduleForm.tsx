// The backup schedule's form: how often, at what time, into which folder, and how
// many backups stay. It checks what it can before anything is sent.
import { ChevronDown, ChevronRight, FolderOpen, Loader2 } from 'lucide-react';
import { useId, useState } from 'react';
import type { BackupFrequency, BackupSchedule } from '../../../../protocol';
import { UiButton } from '../../../kit/UiButton';
import { FOLDER_PICKER_UNAVAILABLE } from '../folderPicker';
import type { DataRequests } from './dataRequests';
import { checkedScheduleForm, DEFAULT_BACKUP_FOLDER, DEFAULT_SCHEDULE, isAbsoluteBackupPath } from './scheduleRules';

export interface ScheduleFormProps {
  requests: DataRequests;
  initialValues?: BackupSchedule;
  onSuccess: (sent: BackupSchedule) => void;
  onCancel?: () => void;
  /** The shell's folder picker; absent outside the shell, where Browse says to paste the path. */
  pickFolder?: (startAt: string | undefined) => Promise<string | null>;
}

const FREQUENCIES: ReadonlyArray<{ value: BackupFrequency; label: string }> = [
  { value: 'DAILY', label: 'Daily' },
  { value: 'WEEKLY', label: 'Weekly' },
  { value: 'MONTHLY', label: 'Monthly' },
];

const FIELD = 'px-3 py-1.5 rounded-md bg-surface-sunken border border-edge-subtle text-sm text-white focus:outline-none focus:border-accent';

export function ScheduleForm({ requests, initialValues, onSuccess, onCancel, pickFolder }: ScheduleFormProps) {
  const start = initialValues ?? DEFAULT_SCHEDULE;
  const updating = initialValues !== undefined;
  const [frequency, setFrequency] = useState<BackupFrequency>(start.frequency);
  const [time, setTime] = useState(start.time);
  const [folder, setFolder] = useState(start.backupDir);
  const [keepLast, setKeepLast] = useState(String(start.keepLast));
  const [advanced, setAdvanced] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const ids = { frequency: useId(), time: useId(), folder: useId(), keep: useId(), keepHint: useId() };

  const browse = async () => {
    if (!pickFolder) {
      setError(FOLDER_PICKER_UNAVAILABLE);
      return;
    }
    try {
      const picked = await pickFolder(isAbsoluteBackupPath(folder) ? folder.trim() : undefined);
      if (picked) setFolder(picked);
    } catch {
      // A picker that fails changes nothing.
    }
  };

  const submit = async () => {
    setError(null);
    const checked = checkedScheduleForm({ frequency, time, folder, keepLast });
    if ('error' in checked) {
      setError(checked.error);
      return;
    }
    setBusy(true);
    try {
      await requests.createSchedule(checked.schedule);
      onSuccess(checked.schedule);
    } catch (err) {
      setError(err instanceof Error && err.message ? err.message : 'Failed to schedule backup.');
    } finally {
      setBusy(false);
    }
  };

  const Chevron = advanced ? ChevronDown : ChevronRight;
  return (
    <form
      aria-label="Backup schedule configuration"
      noValidate
      onSubmit={(e) => {
        e.preventDefault();
        void submit();
      }}
      className="flex flex-col gap-3"
    >
      <div className="flex flex-wrap gap-3">
        <div className="flex flex-col gap-1">
          <label htmlFor={ids.frequency} className="text-xs text-gray-300">
            Frequency
          </label>
          <select id={ids.frequency} aria-label="Backup frequency" value={frequency} onChange={(e) => setFrequency(e.target.value as BackupFrequency)} className={FIELD}>
            {FREQUENCIES.map((f) => (
              <option key={f.value} value={f.value}>
                {f.label}
              </option>
            ))}
          </select>
        </div>
        <div className="flex flex-col gap-1">
          <label htmlFor={ids.time} className="text-xs text-gray-300">
            Time (24-hour)
          </label>
          {/* A text field: a browser's time control shows the locale's clock (03:00 AM), not 24 hours. */}
          <input
            id={ids.time}
            type="text"
            inputMode="numeric"
            autoComplete="off"
            required
            maxLength={5}
            placeholder="HH:MM"
            aria-label="Backup time in 24-hour format"
            value={time}
            onChange={(e) => setTime(e.target.value)}
            className={`${FIELD} w-24 font-mono`}
          />
        </div>
      </div>
      <div className="flex flex-col gap-1">
        <label htmlFor={ids.folder} className="text-xs text-gray-300">
          Backup Folder
        </label>
        <div className="flex gap-2">
          <input
            id={ids.folder}
            aria-label="Absolute path to backup folder"
            value={folder}
            placeholder={DEFAULT_BACKUP_FOLDER}
            spellCheck={false}
            onChange={(e) => setFolder(e.target.value)}
            className={`${FIELD} flex-1 min-w-0 font-mono text-xs`}
          />
          <UiButton variant="secondary" onClick={() => void browse()} aria-label="Browse for backup folder" className="inline-flex items-center gap-2 text-sm py-1.5">
            <FolderOpen size={15} aria-hidden="true" /> Browse
          </UiButton>
        </div>
      </div>
      <div>
        <button type="button" aria-expanded={advanced} onClick={() => setAdvanced(!advanced)} className="inline-flex items-center gap-1 text-xs text-gray-300 hover:text-white">
          <Chevron size={14} aria-hidden="true" /> Advanced options
        </button>
        {advanced && (
          <div className="mt-2 flex flex-col gap-1">
            <label htmlFor={ids.keep} className="text-xs text-gray-300">
              Keep Last Backups
            </label>
            <input
              id={ids.keep}
              type="number"
              min={1}
              max={365}
              aria-label="Number of backups to retain (1–365)"
              aria-describedby={ids.keepHint}
              value={keepLast}
              onChange={(e) => setKeepLast(e.target.value)}
              className={`${FIELD} w-28`}
            />
            <p id={ids.keepHint} className="text-xs text-gray-400">
              Older backups beyond this count are deleted automatically.
            </p>
          </div>
        )}
      </div>
      {error && (
        <p role="alert" className="rounded-md border border-red-700/60 bg-red-900/20 px-3 py-2 text-sm text-red-300 break-words">
          {error}
        </p>
      )}
      <div className="flex flex-wrap gap-2">
        <UiButton
          type="submit"
          disabled={busy}
          aria-label={updating ? 'Update backup schedule' : 'Create backup schedule'}
          className="inline-flex items-center gap-2 text-sm"
        >
          {busy && <Loader2 size={15} aria-hidden="true" className="animate-spin" />}
          {busy ? (updating ? 'Updating…' : 'Scheduling…') : updating ? 'Update Schedule' : 'Schedule Backup'}
        </UiButton>
        {onCancel && (
          <UiButton variant="ghost" onClick={onCancel} aria-label="Cancel and return to schedule status" className="text-sm">
            Cancel
          </UiButton>
        )}
      </div>
    </form>
  );
}
