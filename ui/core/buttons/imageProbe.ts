// Probing an image address before drawing it, so a broken image gives way to
// the fill colour instead of an empty face.

/** Loads `url` once and reports whether it loaded; the returned function drops the answer. */
export function imageLoads(url: string, report: (loads: boolean) => void): () => void {
  let current = true;
  const image = new Image();
  image.onload = () => current && report(true);
  image.onerror = () => current && report(false);
  image.src = url;
  return () => {
    current = false;
    image.onload = null;
    image.onerror = null;
  };
}
