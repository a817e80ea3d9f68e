// window:* requests for the presets a button applies. This backend captures and moves no
// window: a preset is kept as created, its snapshot empty until a capture fills it.

import { windowPresetSchema } from "../../../schemas";
import { RequestHandlers, RequestError, newId, requireShape, requireText } from "../request_kit";
import { WindowPreset } from "../records";
import { RecordStore } from "../record_store";

const NAME_LIMIT = 200;

export function windowPresetHandlers(store: RecordStore): RequestHandlers {
  return {
    "window:list-presets": () => ({ success: true, presets: store.data.windowPresets }),

    "window:create-preset": async (payload) => {
      const name = requireText(payload, "name", "A preset name").trim();
      if (name.length > NAME_LIMIT) throw new RequestError(`A preset name has at most ${NAME_LIMIT} characters`);
      const preset: WindowPreset = requireShape(windowPresetSchema, { id: newId(), name, snapshot: [], createdAt: new Date().toISOString() }, "preset");
      await store.transact((records) => {
        records.windowPresets.push(preset);
      });
      return { success: true, preset };
    },
  };
}
