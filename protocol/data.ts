// The backend's HTTP routes for the configuration: the bundle export, the import
// (analysis, then apply with the user's choices) and the one automatic backup
// schedule. Failures answer a status outside 200-299 with {error} (or {message}).

export const EXPORT_PATH = '/api/export';
export const IMPORT_ANALYZE_PATH = '/api/import/analyze';
export const IMPORT_APPLY_PATH = '/api/import/apply';
export const SCHEDULE_STATUS_PATH = '/api/schedule/status';
export const SCHEDULE_CREATE_PATH = '/api/schedule/create';
export const SCHEDULE_REMOVE_PATH = '/api/schedule/remove';

/** The largest bundle the import routes take; a larger upload is answered 413. */
export const IMPORT_LIMIT_BYTES = 200 * 1024 * 1024;
/** The form fields of an import upload. */
export const IMPORT_FILE_FIELD = 'file';
export const IMPORT_MODE_FIELD = 'mode';
export const IMPORT_SELECTIONS_FIELD = 'selections';
/** "true" when the user agreed to import the bundle's script buttons; without it none are imported. */
export const IMPORT_SCRIPT_CONSENT_FIELD = 'scriptConsent';

/** The one backup task the UI manages; every schedule request names it. */
export const BACKUP_TASK_NAME = 'Vantel Automatic Backup';

export interface DataFailure {
  success?: false;
  error?: string;
  message?: string;
}

// ---- export and import ----

export type ImportMode = 'overwrite' | 'skip' | 'duplicate';
/** A per-item choice; "default" follows the mode and is never sent. */
export type ImportChoice = ImportMode | 'default';
export type ImportSelections = Record<string, ImportMode>;

/** new: not here yet; identical: here and equal; invalid: cannot be imported; overwrite: here and different. */
export type ImportItemAction = 'new' | 'identical' | 'invalid' | 'overwrite';

export interface ImportItem {
  id: string;
  name: string;
  action: ImportItemAction;
  /** Why an invalid item cannot be imported. */
  error?: string;
}

export const BUNDLE_KINDS = ['profiles', 'pages', 'buttons', 'contentPacks'] as const;
export type BundleKind = (typeof BUNDLE_KINDS)[number];

export type BundleCounts = Record<BundleKind, number>;
export type ImportConflicts = Record<BundleKind, ImportItem[]>;

export interface BundleManifest {
  /** The version of the program that wrote the bundle. */
  vantelVersion: string;
  counts: BundleCounts;
}

/** A script one of the bundle's buttons runs; the user sees each before any is imported. */
export interface ImportScript {
  /** The button's id. */
  id: string;
  buttonName: string;
  script: string;
}

export interface ImportAnalysis {
  success: true;
  manifest: BundleManifest;
  conflicts: ImportConflicts;
  scripts: ImportScript[];
}

export interface ImportError {
  id: string;
  message: string;
}

export interface ImportResult {
  success: true;
  /** Items written, duplicates included. */
  applied: number;
  /** Items left as they were: identical ones and those the choices skipped. */
  skipped: number;
  duplicated: number;
  errors: ImportError[];
}

// ---- the backup schedule ----

export type BackupFrequency = 'DAILY' | 'WEEKLY' | 'MONTHLY';

export interface BackupSchedule {
  frequency: BackupFrequency;
  /** 24-hour "HH:MM". */
  time: string;
  /** An absolute folder; may begin with an environment variable reference ("%USERPROFILE%"). */
  backupDir: string;
  /** How many backups stay, 1 to 365; older ones are deleted. */
  keepLast: number;
}

export const KEEP_LAST_MIN = 1;
export const KEEP_LAST_MAX = 365;

export interface ScheduleCreateBody extends BackupSchedule {
  taskName: string;
}

export type ScheduleStatus =
  | { success: true; exists: false }
  | ({
      success: true;
      exists: true;
      nextRunTime?: string;
      lastRunTime?: string;
      /** "success" or 0 for a good run; anything else is a failure code or text. */
      lastResult?: string | number;
      scheduledStatus?: string;
    } & BackupSchedule);

/** Every route: what it takes and what it answers on success. */
export interface DataRoutes {
  'POST /api/export': { body: null; answer: 'a .zip bundle, named by Content-Disposition' };
  'POST /api/import/analyze': { body: 'multipart: file'; answer: ImportAnalysis };
  'POST /api/import/apply': { body: 'multipart: file, mode, selections (JSON of ImportSelections), scriptConsent'; answer: ImportResult };
  'GET /api/schedule/status': { query: { taskName: string }; answer: ScheduleStatus };
  'POST /api/schedule/create': { body: ScheduleCreateBody; answer: { success: true } };
  'DELETE /api/schedule/remove': { query: { taskName: string }; answer: { success: true } };
}
