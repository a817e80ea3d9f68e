// Whether a program can be found on PATH. It only looks: nothing is run.

import fs from "node:fs";
import path from "node:path";

export function onPath(program: string, env: NodeJS.ProcessEnv = process.env, platform = process.platform): boolean {
  const folders = (env.PATH ?? env.Path ?? "").split(path.delimiter).filter((f) => f !== "");
  const endings = platform === "win32" ? (env.PATHEXT ?? ".EXE;.CMD;.BAT").split(";").filter((e) => e !== "") : [""];
  const mode = platform === "win32" ? fs.constants.F_OK : fs.constants.X_OK;
  for (const folder of folders) {
    for (const ending of endings) {
      const file = path.join(folder, program + ending);
      try {
        if (!fs.statSync(file).isFile()) continue;
        fs.accessSync(file, mode);
        return true;
      } catch {
        // not here
      }
    }
  }
  return false;
}
