// macro:record:start and macro:record:stop: the recording belongs to the client that
// sent the start.

import { MacroRecordings } from "../macro_recordings";
import { RequestHandlers } from "../request_kit";

export function macroHandlers(recordings: MacroRecordings): RequestHandlers {
  return {
    "macro:record:start": (_payload, ctx) => {
      recordings.start(ctx.client);
      return { success: true };
    },
    "macro:record:stop": (_payload, ctx) => {
      recordings.stop(ctx.client);
      return { success: true };
    },
  };
}
