// system:info.

import os from "node:os";
import { RequestHandlers } from "../request_kit";

export function systemHandlers(): RequestHandlers {
  return {
    "system:info": () => ({ success: true, hostname: os.hostname(), platform: process.platform, arch: process.arch }),
  };
}
