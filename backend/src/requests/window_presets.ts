// window:* requests: the presets a button applies and the screen that captures and edits
// them. This backend sees the desktop only as the test-control channel plays it (see
// desktop.ts): without that, capturing fails and applying places no window.

import { windowPresetSchema } from "../../../schemas";
import { desktopOf, requireSnapshot } from "../desktop";
import { RequestHandlers, RequestError, newId, requireShape, requireText } from "../request_kit";
import { Records, WindowPreset } from "../records";
import { RecordStore } from "../record_store";

const NAME_LIMIT = 200;
const GONE = "The window preset no longer exists";

function presetName(value: unknown): string {
  if (typeof value !== "string" || value.trim() === "") throw new RequestError("A preset name is required");
  const name = value.trim();
  if (name.length > NAME_LIMIT) throw new RequestError(`A preset name has at most ${NAME_LIMIT} characters`);
  return name;
}

function indexOf(records: Records, id: string): number {
  const at = records.windowPresets.findIndex((p) => p.id === id);
  if (at < 0) throw new RequestError(GONE);
  return at;
}

// Replaces the preset's fields with changes and stamps the change; answers the stored preset.
export function changePreset(store: RecordStore, id: string, changes: Partial<WindowPreset>): Promise<WindowPreset> {
  return store.transact((records) => {
    const at = indexOf(records, id);
    const changed = requireShape(windowPresetSchema, { ...records.windowPresets[at], ...changes, updatedAt: new Date().toISOString() }, "preset");
    records.windowPresets[at] = changed;
    return changed;
  });
}

export function windowPresetHandlers(store: RecordStore): RequestHandlers {
  const desktop = desktopOf(store);
  return {
    "window:list-presets": () => ({ success: true, presets: store.data.windowPresets }),

    "window:create-preset": async (payload) => {
      const name = presetName(payload.name);
      const preset: WindowPreset = requireShape(windowPresetSchema, { id: newId(), name, snapshot: [], createdAt: new Date().toISOString() }, "preset");
      await store.transact((records) => {
        records.windowPresets.push(preset);
      });
      return { success: true, preset };
    },

    "window:get-monitors": () => ({ success: true, monitors: desktop.monitorList() }),

    // No browser extension talks to this backend: a browser window brings its active tab only.
    "window:chrome-cdp-status": () => ({ success: true, enabled: false }),

    "window:capture-now": () => ({ success: true, snapshot: desktop.capture() }),

    "window:save-preset": async (payload) => {
      const id = requireText(payload, "id", "A preset id");
      const changes: Partial<WindowPreset> = {};
      if (payload.name !== undefined) changes.name = presetName(payload.name);
      if (payload.snapshot !== undefined) changes.snapshot = requireSnapshot(payload.snapshot, "snapshot");
      if (Object.keys(changes).length === 0) throw new RequestError("A new name or snapshot is required");
      return { success: true, preset: await changePreset(store, id, changes) };
    },

    "window:apply-preset": (payload) => {
      const id = requireText(payload, "id", "A preset id");
      const preset = store.data.windowPresets.find((p) => p.id === id);
      if (!preset) throw new RequestError(GONE);
      const snapshot = Array.isArray(preset.snapshot) ? preset.snapshot : [];
      if (snapshot.length === 0) throw new RequestError("The preset has no captured windows yet");
      return { success: true, ...desktop.place(snapshot) };
    },

    "window:delete-preset": async (payload) => {
      const id = requireText(payload, "id", "A preset id");
      await store.transact((records) => {
        records.windowPresets.splice(indexOf(records, id), 1);
      });
      return { success: true };
    },
  };
}
