// What the bytes of an uploaded file must begin with to be of the type it claims,
// so what is served under a type is never anything else.

export type KnownMediaType =
  | "image/png"
  | "image/jpeg"
  | "image/gif"
  | "image/webp"
  | "image/bmp"
  | "image/svg+xml"
  | "video/mp4"
  | "video/webm";

// SVG is text that holds an <svg> element; MP4 names its brand in an "ftyp" box first.
export function looksLike(type: KnownMediaType, bytes: Buffer): boolean {
  const starts = (hex: string, at = 0) => bytes.subarray(at, at + hex.length / 2).equals(Buffer.from(hex, "hex"));
  switch (type) {
    case "image/png":
      return starts("89504e470d0a1a0a");
    case "image/jpeg":
      return starts("ffd8ff");
    case "image/gif":
      return starts("474946383761") || starts("474946383961");
    case "image/webp":
      return starts("52494646") && bytes.subarray(8, 12).toString("latin1") === "WEBP";
    case "image/bmp":
      return starts("424d");
    case "image/svg+xml":
      return /<svg[\s>/]/i.test(bytes.subarray(0, 4096).toString("utf8"));
    case "video/mp4":
      return starts("66747970", 4);
    case "video/webm":
      return starts("1a45dfa3");
  }
}
