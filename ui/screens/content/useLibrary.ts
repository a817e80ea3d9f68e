// The load of a library page: its packs, and whether it is loading, waiting for an
// unreachable backend, or failed. It runs when the page opens and on "Retry".
import { useCallback, useEffect, useState } from 'react';
import { isBackendUnreachable } from '../../core/content/library';
import type { ContentClient, ContentItem, ContentType } from '../../core/services/ContentClient';

export interface Library {
  packs: ContentItem[];
  setPacks(update: (packs: ContentItem[]) => ContentItem[]): void;
  loading: boolean;
  connecting: boolean;
  error: string | null;
  setError(text: string | null): void;
  reload(): void;
}

export function useLibrary(client: ContentClient, type: ContentType, fallback: string, onLoaded?: (packs: ContentItem[]) => void): Library {
  const [packs, setPacks] = useState<ContentItem[]>([]);
  const [loading, setLoading] = useState(true);
  const [connecting, setConnecting] = useState(false);
  const [error, setError] = useState<string | null>(null);

  // State is set only in the answer's callbacks, so the first load can run from an effect.
  const fetchList = useCallback(
    () =>
      client.listContent(type).then(
        (data) => {
          const list = Array.isArray(data?.[type]) ? (data[type] as ContentItem[]) : [];
          setPacks(list);
          setLoading(false);
          onLoaded?.(list);
        },
        (err: unknown) => {
          const message = err instanceof Error ? err.message : '';
          if (isBackendUnreachable(message)) setConnecting(true);
          else setError(message || fallback);
          setLoading(false);
        },
      ),
    // onLoaded is read at the time of the load.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [client, type, fallback],
  );

  useEffect(() => {
    void fetchList();
  }, [fetchList]);

  const reload = () => {
    setLoading(true);
    setConnecting(false);
    setError(null);
    void fetchList();
  };

  return { packs, setPacks, loading, connecting, error, setError, reload };
}
