// system:info.

import os from "node:os";
import { Handler } from "../request_kit";

export function systemHandlers(): Record<string, Handler> {
  return {
    "system:info": () => ({ success: true, hostname: os.hostname(), platform: process.platform, arch: process.arch }),
  };
}
