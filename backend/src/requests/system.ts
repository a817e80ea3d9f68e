// system:info and system:get-mic-state.

import os from "node:os";
import { RequestHandlers } from "../request_kit";

export function systemHandlers(): RequestHandlers {
  return {
    "system:info": () => ({ success: true, hostname: os.hostname(), platform: process.platform, arch: process.arch }),
    // This backend has no hold on the microphone, so it cannot say whether it is muted.
    "system:get-mic-state": () => ({ success: false, error: "The microphone state is not available" }),
  };
}
