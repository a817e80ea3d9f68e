// The category of a YouTube button, chosen from the list the channel's account
// fetches each time YouTube comes connected.
import { useEffect, useId, useState } from 'react';
import type { StreamCategory } from '../../../../protocol';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import type { ActionConfig } from '../../../core/actions/catalog';
import { errorText } from '../../../core/services/backendChannel';
import { useServices } from '../../../wiring/services';
import { categoriesOf } from './categorySearch';
import { textOf } from './fieldViews';

const LOAD_FAILED = 'Failed to load categories';

type Loaded = { phase: 'loading' } | { phase: 'ready'; categories: StreamCategory[] } | { phase: 'failed'; error: string };

export interface YouTubeCategoryPickerProps {
  config: ActionConfig;
  /** Reports {categoryId, categoryName}. */
  onChange(fields: ActionConfig): void;
  connected: boolean;
}

export function YouTubeCategoryPicker({ config, onChange, connected }: YouTubeCategoryPickerProps) {
  const { commands } = useServices();
  const [loaded, setLoaded] = useState<Loaded>({ phase: 'loading' });
  const [wasConnected, setWasConnected] = useState(connected);
  const id = useId();
  // Coming connected again starts a new fetch: back to loading.
  if (connected !== wasConnected) {
    setWasConnected(connected);
    if (connected) setLoaded({ phase: 'loading' });
  }

  useEffect(() => {
    if (!connected) return;
    // An answer for a fetch this form no longer waits for (gone, or connected anew) is dropped.
    let current = true;
    commands.sendCommand('youtube:categories:fetch', {}).then(
      (ack) => {
        if (!current) return;
        if (ack?.success) setLoaded({ phase: 'ready', categories: categoriesOf(ack.categories) });
        else setLoaded({ phase: 'failed', error: (typeof ack?.error === 'string' && ack.error) || LOAD_FAILED });
      },
      (err: unknown) => {
        if (current) setLoaded({ phase: 'failed', error: errorText(err, LOAD_FAILED) });
      },
    );
    return () => {
      current = false;
    };
  }, [connected, commands]);

  if (!connected) return <p className="text-[11px] text-accent">Connect YouTube in Settings to load categories</p>;
  if (loaded.phase === 'loading') return <p className="text-[11px] text-gray-400">Loading categories...</p>;
  if (loaded.phase === 'failed') return <p className="text-[11px] text-red-400">{loaded.error}</p>;

  const storedId = textOf(config, 'categoryId');
  // A stored category the list no longer holds is shown as it was saved, not as another.
  const unlisted = storedId !== '' && !loaded.categories.some((c) => c.id === storedId);
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-[11px] text-gray-400">
        Category
      </label>
      <select
        id={id}
        value={storedId}
        onChange={(e) => {
          const chosen = e.target.value;
          onChange({ categoryId: chosen, categoryName: loaded.categories.find((c) => c.id === chosen)?.name ?? '' });
        }}
        className={ACTION_INPUT_CLASS}
      >
        <option value="">Select a category…</option>
        {unlisted && <option value={storedId}>{textOf(config, 'categoryName') || storedId}</option>}
        {loaded.categories.map((c) => (
          <option key={c.id} value={c.id}>
            {c.name}
          </option>
        ))}
      </select>
    </div>
  );
}
