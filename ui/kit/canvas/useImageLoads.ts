import { useEffect, useState } from 'react';
import { imageLoads } from '../../core/buttons/imageProbe';

/**
 * Whether an image may be drawn: false without an address, true while its
 * probe has not failed; a new address starts over, an old probe's answer is dropped.
 */
export function useImageLoads(url: string | null | undefined): boolean {
  const [failed, setFailed] = useState<string | null>(null);
  useEffect(() => {
    if (!url) return;
    return imageLoads(url, (loads) => setFailed((prev) => (loads ? (prev === url ? null : prev) : url)));
  }, [url]);
  return !!url && failed !== url;
}
