// Every request the backend serves, by event name. Building the map does nothing to the
// store: handlers reach it only when they run.

import { recoverImport } from "./bundle_import";
import { ButtonAssetStore } from "./button_assets";
import { ContentLibrary } from "./content_library";
import { DraftAssetStore } from "./draft_assets";
import { MacroRecordings } from "./macro_recordings";
import { RecordStore } from "./record_store";
import { Handler, RequestHandlers } from "./request_kit";
import { buttonHandlers } from "./requests/buttons";
import { categoryHandlers } from "./requests/categories";
import { commandHandlers } from "./requests/commands";
import { connectionHandlers } from "./requests/connections";
import { contentHandlers } from "./requests/content";
import { eliteHandlers } from "./requests/elite";
import { allStatuses, integrationHandlers, obsRequest } from "./requests/integrations";
import { macroHandlers } from "./requests/macro";
import { marketplaceHandlers } from "./requests/marketplace";
import { pageHandlers } from "./requests/pages";
import { profileHandlers } from "./requests/profiles";
import { repoHandlers } from "./requests/repos";
import { systemHandlers } from "./requests/system";
import { windowPresetHandlers } from "./requests/window_presets";

// What the backend keeps in files of their own beside the records.
export interface BackendFiles {
  library: ContentLibrary;
  drafts: DraftAssetStore;
  assets: ButtonAssetStore;
}

export function backendFiles(dataDir: string): BackendFiles {
  return { library: new ContentLibrary(dataDir), drafts: new DraftAssetStore(dataDir), assets: new ButtonAssetStore(dataDir) };
}

// The files of a running backend, tidied after a kill. The caller holds the data folder's lock.
export function openBackendFiles(dataDir: string, store: RecordStore): BackendFiles {
  const files = backendFiles(dataDir);
  files.drafts.open(store.data.profiles.map((p) => p.id));
  const notice = recoverImport(dataDir, files.library, store.lastChange);
  if (notice) process.stderr.write(`vantel-backend: ${notice}\n`);
  files.library.open();
  files.assets.open();
  return files;
}

export function requestHandlers(
  store: RecordStore,
  files: BackendFiles = backendFiles(""),
  recordings: MacroRecordings = new MacroRecordings(),
): RequestHandlers {
  return {
    ...systemHandlers(),
    // A deleted profile's draft images go with it.
    ...profileHandlers(store, (profileId) => files.drafts.forget(profileId)),
    ...pageHandlers(store),
    ...buttonHandlers(store),
    ...commandHandlers(store),
    ...integrationHandlers(store),
    ...connectionHandlers(store),
    ...repoHandlers(store),
    ...categoryHandlers(store),
    ...eliteHandlers(store),
    ...contentHandlers(files.library, store),
    ...marketplaceHandlers(store, files.drafts, files.library),
    ...windowPresetHandlers(store),
    ...macroHandlers(recordings),
    "integration:get-all-status": () => allStatuses(store),
  };
}

// Families answered by prefix rather than by a name of their own.
export function prefixHandler(event: string): Handler | undefined {
  return event.startsWith("obs:get-") ? obsRequest() : undefined;
}
