// What a failed file operation means, in words a user can act on, in place of the system's
// "ENOTDIR: not a directory, mkdir '...'".

import fs from "node:fs";
import path from "node:path";

// The nearest folder on the way to `target` that is a file instead (what ENOTDIR names).
function fileInTheWay(target: string): string | null {
  for (let at = path.dirname(target), below = target; at !== below; below = at, at = path.dirname(at)) {
    try {
      if (!fs.statSync(below).isDirectory()) return below;
    } catch {
      // not there, or not reachable: look further up
    }
  }
  return null;
}

function reason(err: NodeJS.ErrnoException): string {
  const where = err.path ?? "";
  switch (err.code) {
    case "ENOSPC":
      return "the disk is full";
    case "EDQUOT":
      return "the disk quota of this user is used up";
    case "ENOTDIR": {
      const file = where ? fileInTheWay(where) : null;
      return file ? `a file stands in its way (${file})` : "a file stands where a folder is needed";
    }
    case "EEXIST":
      return "a file of that name stands in its way";
    case "EISDIR":
      return "a folder stands where the file should go";
    case "EACCES":
    case "EPERM":
      return "this user is not allowed to write there";
    case "EROFS":
      return "the disk is read-only";
    case "ENAMETOOLONG":
      return "a name in the path is too long for the file system";
    case "ENOENT":
      return "a folder on the way does not exist";
    case "EMFILE":
    case "ENFILE":
      return "too many files are open";
    case "EFBIG":
      return "the file would be larger than this system allows";
    case "EIO":
      return "the disk could not be read or written";
    default:
      return err.message;
  }
}

/** "<what>: <why>", e.g. "The backup folder could not be made: the disk is full". */
export function fileProblem(what: string, err: unknown): string {
  const known = typeof err === "object" && err !== null && typeof (err as NodeJS.ErrnoException).code === "string";
  return `${what}: ${known ? reason(err as NodeJS.ErrnoException) : (err as Error)?.message || String(err)}`;
}

/** Whether the error is the disk running out of room, which a little freed space mends. */
export function isOutOfSpace(err: unknown): boolean {
  const code = (err as NodeJS.ErrnoException | null)?.code;
  return code === "ENOSPC" || code === "EDQUOT";
}
