// The tab addresses a captured Chrome window opens with when its preset is applied. It
// edits a copy of the saved list, renewed whenever that list changes; leaving a field
// saves the list without its blank entries, once every entry is a web address.
import { ChevronDown, ChevronRight, Plus, X } from 'lucide-react';
import { useId, useState } from 'react';
import { tabsToSave, withoutBlanks } from '../../core/presets/tabAddresses';

export interface BrowserTabsEditorProps {
  tabs: string[];
  onSave(tabs: string[]): void;
}

export function BrowserTabsEditor({ tabs, onSave }: BrowserTabsEditorProps) {
  const [expanded, setExpanded] = useState(false);
  const [entries, setEntries] = useState(tabs);
  const [problems, setProblems] = useState<(string | null)[]>([]);
  const [savedList, setSavedList] = useState(tabs);
  // The entry "Add Tab" made, which takes the focus.
  const [added, setAdded] = useState<number | null>(null);
  const idBase = useId();
  if (savedList !== tabs && JSON.stringify(savedList) !== JSON.stringify(tabs)) {
    setSavedList(tabs);
    setEntries(tabs);
    setProblems([]);
  }

  const save = (next: string[]) => {
    const kept = withoutBlanks(next);
    setEntries(kept);
    setAdded(null);
    const outcome = tabsToSave(kept);
    if ('problems' in outcome) {
      setProblems(outcome.problems);
      return;
    }
    setProblems([]);
    onSave(outcome.tabs);
  };

  const count = tabs.length;
  return (
    <div className="py-1">
      <button
        type="button"
        aria-expanded={expanded}
        aria-label={expanded ? 'Collapse Chrome tabs' : 'Expand Chrome tabs'}
        onClick={() => setExpanded(!expanded)}
        className="flex items-center gap-1 text-left text-[11px] text-blue-300 hover:text-blue-200"
      >
        {expanded ? <ChevronDown size={12} aria-hidden /> : <ChevronRight size={12} aria-hidden />}
        <span>{count > 0 ? `${count} tab${count === 1 ? '' : 's'}` : 'Add tabs to launch this Chrome window with saved URLs'}</span>
      </button>
      {expanded && (
        <div className="mt-1 flex flex-col gap-1 pl-4">
          {entries.map((entry, i) => (
            <div key={i}>
              <div className="flex items-center gap-1">
                <input
                  autoFocus={i === added}
                  value={entry}
                  placeholder="https://..."
                  aria-label={`Chrome tab URL ${i + 1}`}
                  aria-invalid={problems[i] ? true : undefined}
                  aria-describedby={problems[i] ? `${idBase}-${i}` : undefined}
                  onChange={(e) => setEntries(entries.map((old, j) => (j === i ? e.target.value : old)))}
                  onBlur={() => save(entries)}
                  onKeyDown={(e) => {
                    if (e.key === 'Enter') e.currentTarget.blur();
                  }}
                  className="min-w-0 flex-1 rounded border border-edge bg-surface-sunken px-1.5 py-0.5 text-[11px] aria-[invalid=true]:border-red-500"
                />
                <button
                  type="button"
                  aria-label={`Remove tab ${i + 1}`}
                  // Pressed before the field loses the focus, so the entry it names is still where it was.
                  onMouseDown={(e) => e.preventDefault()}
                  onClick={() => save(entries.filter((_, j) => j !== i))}
                  className="shrink-0 rounded p-0.5 text-gray-500 hover:bg-surface-hover hover:text-red-400"
                >
                  <X size={12} aria-hidden />
                </button>
              </div>
              {problems[i] && (
                <p id={`${idBase}-${i}`} role="alert" className="mt-0.5 text-[11px] text-red-400">
                  {problems[i]}
                </p>
              )}
            </div>
          ))}
          <button
            type="button"
            aria-label="Add Chrome tab URL"
            onClick={() => {
              setAdded(entries.length);
              setEntries([...entries, '']);
              setExpanded(true);
            }}
            className="flex items-center gap-1 self-start text-[11px] font-medium text-amber-400 hover:underline"
          >
            <Plus size={12} aria-hidden />
            Add Tab
          </button>
        </div>
      )}
    </div>
  );
}
