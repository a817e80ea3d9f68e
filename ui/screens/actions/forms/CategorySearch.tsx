// The stream category of a Kick or Trovo button, picked from a live search of
// the platform's categories (categorySearch.ts holds the search's rules).
import { useEffect, useId, useRef, useState } from 'react';
import type { StreamCategory } from '../../../../protocol';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import type { ActionConfig } from '../../../core/actions/catalog';
import { useServices } from '../../../wiring/services';
import { CategorySearchSession, type CategorySearchState } from './categorySearch';
import { textOf } from './fieldViews';

export type CategoryPlatform = 'kick' | 'trovo';

const PLATFORM: Record<CategoryPlatform, { name: string; event: 'kick:categories:search' | 'trovo:categories:search' }> = {
  kick: { name: 'Kick', event: 'kick:categories:search' },
  trovo: { name: 'Trovo', event: 'trovo:categories:search' },
};

const CLOSE_AFTER_BLUR_MS = 150;

export interface CategorySearchProps {
  platform: CategoryPlatform;
  config: ActionConfig;
  /** Reports {categoryId, categoryName}. */
  onChange(fields: ActionConfig): void;
  connected: boolean;
}

/** The search's state, from a session that lives as long as the form. */
function useCategorySearch(platform: CategoryPlatform, connected: boolean) {
  const { commands } = useServices();
  const [state, setState] = useState<CategorySearchState>({ results: [], searching: false, error: null });
  const session = useRef<CategorySearchSession | null>(null);

  useEffect(() => {
    const event = PLATFORM[platform].event;
    const s = new CategorySearchSession((query) => commands.sendCommand(event, { query }), setState);
    session.current = s;
    return () => {
      s.close();
      if (session.current === s) session.current = null;
    };
  }, [platform, commands]);

  // Runs after the session above is made, and again with every new one.
  useEffect(() => {
    session.current?.setConnected(connected);
  }, [connected, platform, commands]);

  return { state, typed: (text: string) => session.current?.typed(text) };
}

function Thumbnail({ src }: { src: string }) {
  const [broken, setBroken] = useState(false);
  if (broken || !/^https?:\/\//i.test(src)) return <span className="h-6 w-6 shrink-0" aria-hidden="true" />;
  return <img src={src} alt="" referrerPolicy="no-referrer" onError={() => setBroken(true)} className="h-6 w-6 shrink-0 rounded object-cover" />;
}

export function CategorySearch({ platform, config, onChange, connected }: CategorySearchProps) {
  const { name } = PLATFORM[platform];
  const { state, typed } = useCategorySearch(platform, connected);
  const [query, setQuery] = useState('');
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(-1);
  const blurTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const listId = useId();

  useEffect(
    () => () => {
      if (blurTimer.current !== null) clearTimeout(blurTimer.current);
    },
    [],
  );

  const storedId = textOf(config, 'categoryId');
  const storedName = textOf(config, 'categoryName');
  const chosen = storedName || storedId;
  const listed = connected && !state.searching && !state.error ? state.results : [];

  const changeQuery = (text: string) => {
    setQuery(text);
    setActive(-1);
    typed(text);
  };
  const choose = (category: StreamCategory) => {
    onChange({ categoryId: category.id, categoryName: category.name });
    changeQuery(category.name);
    setOpen(false);
  };
  const clear = () => {
    onChange({ categoryId: '', categoryName: '' });
    changeQuery('');
    setOpen(true);
  };
  const cancelClose = () => {
    if (blurTimer.current !== null) clearTimeout(blurTimer.current);
    blurTimer.current = null;
  };

  let body;
  if (!connected) body = <li className="px-2 py-1.5 text-[11px] text-accent">Connect {name} in Settings to search categories</li>;
  else if (state.searching) body = <li className="px-2 py-1.5 text-[11px] text-gray-400">Searching...</li>;
  else if (state.error) body = <li className="px-2 py-1.5 text-[11px] text-red-400">{state.error}</li>;
  else if (listed.length === 0) body = <li className="px-2 py-1.5 text-[11px] text-gray-400">{query !== '' ? 'No results' : 'No categories found'}</li>;
  else
    body = listed.map((category, i) => (
      <li
        key={category.id}
        id={`${listId}-${i}`}
        role="option"
        aria-selected={i === active}
        onMouseDown={(e) => {
          e.preventDefault();
          choose(category);
        }}
        className={`flex cursor-pointer items-center gap-2 px-2 py-1 text-xs text-white hover:bg-accent/20 ${i === active ? 'bg-accent/20' : ''}`}
      >
        {category.thumbnail && <Thumbnail src={category.thumbnail} />}
        <span className="min-w-0 flex-1 truncate">{category.name}</span>
        <span className="shrink-0 text-[10px] text-gray-500">{category.id}</span>
      </li>
    ));

  return (
    <div className="flex flex-col gap-1">
      <span className="text-[11px] text-gray-400">Category</span>
      {chosen && (
        <div className="flex items-center gap-2 self-start rounded bg-accent/15 px-2 py-0.5 text-[11px] text-gray-200">
          <span>Selected: {chosen}</span>
          <button type="button" aria-label="Clear selected category" onClick={clear} className="text-gray-400 hover:text-white">
            ✕
          </button>
        </div>
      )}
      <div className="relative">
        <input
          role="combobox"
          aria-label={`Search ${name} categories`}
          aria-expanded={open}
          aria-controls={listId}
          aria-autocomplete="list"
          aria-activedescendant={open && active >= 0 ? `${listId}-${active}` : undefined}
          placeholder="Search categories..."
          value={query}
          onChange={(e) => {
            changeQuery(e.target.value);
            setOpen(true);
          }}
          onFocus={() => {
            cancelClose();
            setOpen(true);
          }}
          onBlur={() => {
            cancelClose();
            blurTimer.current = setTimeout(() => setOpen(false), CLOSE_AFTER_BLUR_MS);
          }}
          onKeyDown={(e) => {
            if (e.key === 'ArrowDown' && listed.length > 0) {
              e.preventDefault();
              setOpen(true);
              setActive((i) => Math.min(i + 1, listed.length - 1));
            } else if (e.key === 'ArrowUp' && listed.length > 0) {
              e.preventDefault();
              setActive((i) => Math.max(i - 1, 0));
            } else if (e.key === 'Enter' && open && listed[active]) {
              e.preventDefault();
              choose(listed[active]);
            } else if (e.key === 'Escape') {
              setOpen(false);
            }
          }}
          className={ACTION_INPUT_CLASS}
        />
        {open && (
          <ul
            id={listId}
            role="listbox"
            aria-label={`${name} categories`}
            className="absolute left-0 right-0 top-full z-20 mt-1 max-h-60 overflow-y-auto rounded border border-[#52525B] bg-[#27272A] py-1 shadow-lg"
          >
            {body}
          </ul>
        )}
      </div>
    </div>
  );
}
