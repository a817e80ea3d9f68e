// The Data tab's requests to the backend's HTTP interface. Every one goes through
// fetch with the UI's own origin (a plain link would reach the backend without it).
import {
  BACKUP_TASK_NAME,
  EXPORT_PATH,
  IMPORT_ANALYZE_PATH,
  IMPORT_APPLY_PATH,
  IMPORT_FILE_FIELD,
  IMPORT_MODE_FIELD,
  IMPORT_SCRIPT_CONSENT_FIELD,
  IMPORT_SELECTIONS_FIELD,
  SCHEDULE_CREATE_PATH,
  SCHEDULE_REMOVE_PATH,
  SCHEDULE_STATUS_PATH,
  type BackupSchedule,
  type ImportAnalysis,
  type ImportMode,
  type ImportResult,
  type ImportSelections,
  type ScheduleStatus,
} from '../../../../protocol';
import { ANALYSIS_TEXTS, APPLY_TEXTS, bodyText, exportFileName, importOutcome, type Answer } from './importRules';

async function answerOf(res: Response): Promise<Answer> {
  let json: unknown;
  try {
    json = JSON.parse(await res.text());
  } catch {
    json = undefined;
  }
  return { status: res.status, ok: res.ok, json };
}

/** A failure of one of the Data tab's requests, with the text to show. */
export class DataRequestError extends Error {}

function failure(err: unknown, fallback: string): DataRequestError {
  if (err instanceof DataRequestError) return err;
  return new DataRequestError(err instanceof Error && err.message ? err.message : fallback);
}

export class DataRequests {
  constructor(private readonly baseUrl: string) {}

  /** The bundle's bytes and the name to save it under. */
  async exportBundle(): Promise<{ data: Blob; fileName: string }> {
    let res: Response;
    try {
      res = await fetch(this.baseUrl + EXPORT_PATH, { method: 'POST' });
    } catch (err) {
      throw failure(err, 'Export failed.');
    }
    if (!res.ok) {
      const answer = await answerOf(res);
      throw new DataRequestError(bodyText(answer.json) ?? `Export failed (${res.status})`);
    }
    return { data: await res.blob(), fileName: exportFileName(res.headers.get('content-disposition')) };
  }

  async analyze(file: File): Promise<ImportAnalysis> {
    const form = new FormData();
    form.append(IMPORT_FILE_FIELD, file);
    return this.upload<ImportAnalysis>(IMPORT_ANALYZE_PATH, form, ANALYSIS_TEXTS, 'Unknown error during analysis.');
  }

  async apply(file: File, mode: ImportMode, selections: ImportSelections, scriptConsent: boolean): Promise<ImportResult> {
    const form = new FormData();
    form.append(IMPORT_FILE_FIELD, file);
    form.append(IMPORT_MODE_FIELD, mode);
    form.append(IMPORT_SELECTIONS_FIELD, JSON.stringify(selections));
    form.append(IMPORT_SCRIPT_CONSENT_FIELD, scriptConsent ? 'true' : 'false');
    return this.upload<ImportResult>(IMPORT_APPLY_PATH, form, APPLY_TEXTS, 'Unknown error during import.');
  }

  private async upload<T>(path: string, form: FormData, texts: typeof ANALYSIS_TEXTS, fallback: string): Promise<T> {
    let answer: Answer;
    try {
      answer = await answerOf(await fetch(this.baseUrl + path, { method: 'POST', body: form }));
    } catch (err) {
      throw failure(err, fallback);
    }
    const outcome = importOutcome<T>(answer, texts);
    if (!outcome.ok) throw new DataRequestError(outcome.error);
    return outcome.body;
  }

  scheduleStatus(): Promise<ScheduleStatus> {
    const url = `${this.baseUrl}${SCHEDULE_STATUS_PATH}?taskName=${encodeURIComponent(BACKUP_TASK_NAME)}`;
    return this.scheduleCall<ScheduleStatus>(url, { method: 'GET' }, (s) => `Status check failed (${s}).`, 'Failed to check schedule status.');
  }

  async createSchedule(schedule: BackupSchedule): Promise<void> {
    await this.scheduleCall(
      this.baseUrl + SCHEDULE_CREATE_PATH,
      { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ ...schedule, taskName: BACKUP_TASK_NAME }) },
      (s) => `Request failed (${s}).`,
      'Failed to schedule backup.',
    );
  }

  async removeSchedule(): Promise<void> {
    const url = `${this.baseUrl}${SCHEDULE_REMOVE_PATH}?taskName=${encodeURIComponent(BACKUP_TASK_NAME)}`;
    await this.scheduleCall(url, { method: 'DELETE' }, (s) => `Remove failed (${s}).`, 'Failed to remove schedule.');
  }

  // A body that is not JSON counts as an empty one; the call fails unless the status is OK and success is true.
  private async scheduleCall<T>(url: string, init: RequestInit, failed: (status: number) => string, fallback: string): Promise<T> {
    let answer: Answer;
    try {
      answer = await answerOf(await fetch(url, init));
    } catch (err) {
      throw failure(err, fallback);
    }
    const body = answer.json && typeof answer.json === 'object' ? answer.json : {};
    if (!answer.ok || (body as { success?: unknown }).success !== true) throw new DataRequestError(bodyText(body) ?? failed(answer.status));
    return body as T;
  }
}
