// The backup schedule card's rules, apart from React: which folders count as
// absolute, the form's checks in their order, and how the status reads.
import { KEEP_LAST_MAX, KEEP_LAST_MIN, type BackupFrequency, type BackupSchedule } from '../../../../protocol';

export const DEFAULT_BACKUP_FOLDER = '%USERPROFILE%\\Documents\\Vantel Backups';
export const DEFAULT_SCHEDULE: BackupSchedule = { frequency: 'DAILY', time: '03:00', backupDir: DEFAULT_BACKUP_FOLDER, keepLast: 30 };

/**
 * Whether a backup folder is absolute: a drive (C:\), a network path (\\server), an
 * environment variable reference (%USERPROFILE%), or a path from the root (/home/...)
 * on the systems that have one.
 */
export function isAbsoluteBackupPath(text: string): boolean {
  const t = text.trim();
  return /^[A-Za-z]:\\/.test(t) || t.startsWith('\\\\') || /^%[^%]+%/.test(t) || t.startsWith('/');
}

export interface ScheduleFormValues {
  frequency: BackupFrequency;
  time: string;
  folder: string;
  keepLast: string;
}

/** A 24-hour time "HH:MM", two digits each, that a day has (00:00 to 23:59). */
export function isTimeOfDay(text: string): boolean {
  const m = /^(\d{2}):(\d{2})$/.exec(text);
  return m !== null && Number(m[1]) < 24 && Number(m[2]) < 60;
}

/** The schedule the form sends, or the first failed check's text. */
export function checkedScheduleForm(values: ScheduleFormValues): { schedule: BackupSchedule } | { error: string } {
  const folder = values.folder.trim();
  if (folder === '') return { error: 'Backup folder is required.' };
  if (!isAbsoluteBackupPath(folder)) return { error: 'Backup folder must be an absolute path (e.g. C:\\Backups or %USERPROFILE%\\...).' };
  if (!isTimeOfDay(values.time)) return { error: 'Please enter a valid time in HH:MM format.' };
  const keepLast = Number.parseInt(values.keepLast, 10);
  if (Number.isNaN(keepLast) || keepLast < KEEP_LAST_MIN || keepLast > KEEP_LAST_MAX) return { error: 'Keep Last must be between 1 and 365.' };
  return { schedule: { frequency: values.frequency, time: values.time, backupDir: folder, keepLast } };
}

const FREQUENCY_LABELS: Record<string, string> = { DAILY: 'Daily', WEEKLY: 'Weekly', MONTHLY: 'Monthly' };

export function frequencyLabel(frequency: unknown): string {
  const text = typeof frequency === 'string' ? frequency : String(frequency ?? '');
  return Object.prototype.hasOwnProperty.call(FREQUENCY_LABELS, text) ? FREQUENCY_LABELS[text] : text;
}

/** A last result of "success" or 0 is a good run; anything else is shown as it came. */
export function isGoodResult(result: unknown): boolean {
  return result === 'success' || result === 0;
}

// What a failed file operation means for a backup, by the system's error code.
const FAILURE_WORDS: Record<string, string> = {
  ENOTDIR: 'a part of the backup folder\'s path is a file, not a folder',
  ENOENT: 'the backup folder, or a folder above it, does not exist',
  EACCES: 'Vantel may not write to the backup folder',
  EPERM: 'Vantel may not write to the backup folder',
  EROFS: 'the backup folder is on a disk that cannot be written to',
  ENOSPC: 'the disk of the backup folder is full',
  EDQUOT: 'the disk quota of the backup folder is used up',
  EEXIST: 'something of the same name is already in the backup folder',
  EISDIR: 'a folder stands where the backup file should go',
  ENAMETOOLONG: 'the backup folder\'s path is too long',
  EBUSY: 'the backup folder is in use',
  EIO: 'the disk of the backup folder could not be read or written',
};

/**
 * A failed run's result in words. A system error as Node words it ("ENOTDIR: not a
 * directory, mkdir '/x/y'") reads as what went wrong, with the path it concerns;
 * any other text, or a failure code, is shown as it came.
 */
export function failedResultText(result: unknown): string {
  const text = String(result ?? '');
  const m = /^(E[A-Z0-9]+): ([^,]*?)(?:, \w+(?: '(.*?)'(?: -> '.*')?)?)?$/.exec(text);
  if (!m) return text;
  const [, code, message, path] = m;
  const words = Object.prototype.hasOwnProperty.call(FAILURE_WORDS, code) ? FAILURE_WORDS[code] : message || code;
  return `The backup failed: ${words}${path ? ` (${path})` : ''}.`;
}
