import { describe, expect, it } from 'vitest';
import { checkedScheduleForm, failedResultText, frequencyLabel, isAbsoluteBackupPath, isGoodResult, type ScheduleFormValues } from './scheduleRules';

describe('isAbsoluteBackupPath', () => {
  it.each([
    ['C:\\Backups', true],
    ['  d:\\Vantel Backups  ', true],
    ['%USERPROFILE%\\Backups', true],
    ['%APPDATA%', true],
    ['\\\\server\\share\\backups', true],
    ['/home/ava/Backups', true],
    ['C:/Backups', false],
    ['C:Backups', false],
    ['Backups', false],
    ['.\\Backups', false],
    ['%%\\Backups', false],
    ['%USERPROFILE\\Backups', false],
    ['\\Backups', false],
    ['', false],
  ])('%j: %s', (text, absolute) => {
    expect(isAbsoluteBackupPath(text)).toBe(absolute);
  });
});

describe('the schedule form checks, first failure first', () => {
  const good: ScheduleFormValues = { frequency: 'WEEKLY', time: '03:00', folder: '  C:\\Backups  ', keepLast: '30' };
  it.each<[string, Partial<ScheduleFormValues>, string]>([
    ['an empty folder before a bad time', { folder: '   ', time: '3:00' }, 'Backup folder is required.'],
    ['a relative folder', { folder: 'Backups' }, 'Backup folder must be an absolute path (e.g. C:\\Backups or %USERPROFILE%\\...).'],
    ['a forward-slash drive path', { folder: 'C:/Backups' }, 'Backup folder must be an absolute path (e.g. C:\\Backups or %USERPROFILE%\\...).'],
    ['3:00', { time: '3:00' }, 'Please enter a valid time in HH:MM format.'],
    ['an empty time', { time: '' }, 'Please enter a valid time in HH:MM format.'],
    ['03:00 AM', { time: '03:00 AM' }, 'Please enter a valid time in HH:MM format.'],
    ['24:00', { time: '24:00' }, 'Please enter a valid time in HH:MM format.'],
    ['12:60', { time: '12:60' }, 'Please enter a valid time in HH:MM format.'],
    ['keep 0', { keepLast: '0' }, 'Keep Last must be between 1 and 365.'],
    ['keep 366', { keepLast: '366' }, 'Keep Last must be between 1 and 365.'],
    ['keep nothing', { keepLast: '' }, 'Keep Last must be between 1 and 365.'],
    ['keep abc', { keepLast: 'abc' }, 'Keep Last must be between 1 and 365.'],
  ])('refuses %s', (_n, change, error) => {
    expect(checkedScheduleForm({ ...good, ...change })).toEqual({ error });
  });

  it.each([
    ['30', 30],
    ['12abc', 12],
    ['365', 365],
    ['1', 1],
  ])('reads keepLast %j as %d and sends the trimmed folder', (keepLast, n) => {
    expect(checkedScheduleForm({ ...good, keepLast })).toEqual({ schedule: { frequency: 'WEEKLY', time: '03:00', backupDir: 'C:\\Backups', keepLast: n } });
  });
});

describe('the status as shown', () => {
  it.each([
    ['DAILY', 'Daily'],
    ['WEEKLY', 'Weekly'],
    ['MONTHLY', 'Monthly'],
    ['ONCE', 'ONCE'],
  ])('frequency %s reads %s', (value, label) => {
    expect(frequencyLabel(value)).toBe(label);
  });

  it.each([
    ['success', true],
    [0, true],
    [1, false],
    ['0x1', false],
    ['ENOSPC: no space left', false],
  ])('last result %j is good: %s', (result, good) => {
    expect(isGoodResult(result)).toBe(good);
  });
});

describe('a failed run in words', () => {
  it.each([
    ["ENOTDIR: not a directory, mkdir '/tmp/file/Backups'", "The backup failed: a part of the backup folder's path is a file, not a folder (/tmp/file/Backups)."],
    ["EACCES: permission denied, open 'C:\\B\\vantel.zip'", 'The backup failed: Vantel may not write to the backup folder (C:\\B\\vantel.zip).'],
    ['ENOSPC: no space left on device, write', 'The backup failed: the disk of the backup folder is full.'],
    ["EXDEV: cross-device link not permitted, rename '/a' -> '/b'", 'The backup failed: cross-device link not permitted (/a).'],
    ['The backup folder could not be made.', 'The backup folder could not be made.'],
    [1, '1'],
  ])('%j reads %j', (result, text) => {
    expect(failedResultText(result)).toBe(text);
  });
});
