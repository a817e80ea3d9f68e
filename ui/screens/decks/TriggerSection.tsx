// A profile's auto-activate triggers, saved at once on every change, apart from the form's Save.
import { Plus, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import type { ProfileTrigger } from '../../core/records';
import { errorText, requestOk, type CommandChannel } from '../../core/services/backendChannel';
import { UiButton } from '../../kit/UiButton';
import { TRIGGER_EXIT_CHOICES, triggerExitLabel, withoutTrigger, type TriggerExit } from './profileFields';

export interface TriggerListProps {
  profileId: string;
  initial: ProfileTrigger[];
  commands: CommandChannel;
  /** Reports the trigger count for the section header. */
  onCount: (count: number) => void;
}

export function TriggerList({ profileId, initial, commands, onCount }: TriggerListProps) {
  const [triggers, setTriggers] = useState(initial);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const [processName, setProcessName] = useState('');
  const [onExit, setOnExit] = useState<TriggerExit>('back');
  const [nameError, setNameError] = useState<string | null>(null);
  const nameRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!adding) return;
    const timer = setTimeout(() => nameRef.current?.focus(), 50);
    return () => clearTimeout(timer);
  }, [adding]);

  const save = async (next: ProfileTrigger[]) => {
    const previous = triggers;
    setTriggers(next);
    onCount(next.length);
    setSaving(true);
    setError(null);
    try {
      await requestOk(commands, 'profile:update', { profileId, triggers: next }, 'Failed to save trigger. Please try again.');
    } catch (err) {
      setTriggers(previous);
      onCount(previous.length);
      setError(errorText(err, 'Failed to save trigger. Please try again.'));
    } finally {
      setSaving(false);
    }
  };

  const closeAdd = () => {
    setAdding(false);
    setProcessName('');
    setOnExit('back');
    setNameError(null);
  };

  const add = () => {
    const name = processName.trim();
    if (name === '') {
      setNameError('Process name is required.');
      return;
    }
    closeAdd();
    void save([...triggers, { type: 'process', processName: name, onExit }]);
  };

  return (
    <div className="space-y-3">
      <p className="text-sm text-gray-400">Automatically switch to this profile when a specific app is running.</p>
      {error && (
        <p role="alert" className="text-sm text-red-400">
          {error}
        </p>
      )}
      {triggers.length > 0 && (
        <ul className="space-y-2">
          {triggers.map((t, i) => (
            <li key={`${t.processName}-${i}`} className="flex items-center justify-between gap-2 rounded border border-edge-subtle bg-surface-sunken px-3 py-2">
              <div className="min-w-0">
                <p className="truncate font-mono text-sm">{t.processName}</p>
                <p className="text-xs text-gray-400">{triggerExitLabel(t.onExit)}</p>
              </div>
              <button
                type="button"
                aria-label={`Remove trigger for ${t.processName}`}
                disabled={saving}
                onClick={() => void save(withoutTrigger(triggers, t))}
                className="rounded p-1 text-gray-400 hover:bg-red-500/20 hover:text-red-400 disabled:opacity-50"
              >
                <X size={16} />
              </button>
            </li>
          ))}
        </ul>
      )}
      {adding ? (
        <div className="space-y-2 rounded border border-edge-subtle p-3">
          <label className="block text-sm">
            Process name
            <input
              ref={nameRef}
              value={processName}
              disabled={saving}
              placeholder="e.g. EliteDangerous64.exe"
              onChange={(e) => {
                setProcessName(e.target.value);
                setNameError(null);
              }}
              onKeyDown={(e) => {
                if (e.key === 'Enter') {
                  e.preventDefault();
                  add();
                } else if (e.key === 'Escape') {
                  e.stopPropagation();
                  closeAdd();
                }
              }}
              className="mt-1 w-full rounded border border-edge bg-surface-sunken px-3 py-2 font-mono"
            />
          </label>
          <p className="text-xs text-gray-500">Find process names in Windows Task Manager › Details tab</p>
          {nameError && <p className="text-sm text-red-400">{nameError}</p>}
          <label className="block text-sm">
            When this app closes
            <select
              value={onExit}
              disabled={saving}
              onChange={(e) => setOnExit(e.target.value as TriggerExit)}
              className="mt-1 w-full rounded border border-edge bg-surface-sunken px-3 py-2"
            >
              {TRIGGER_EXIT_CHOICES.map((c) => (
                <option key={c.value} value={c.value}>
                  {c.label}
                </option>
              ))}
            </select>
          </label>
          <div className="flex justify-end gap-2">
            <UiButton variant="ghost" disabled={saving} onClick={closeAdd}>
              Cancel
            </UiButton>
            <UiButton disabled={saving} onClick={add}>
              {saving ? 'Saving...' : 'Add'}
            </UiButton>
          </div>
        </div>
      ) : (
        <UiButton variant="outline" disabled={saving} className="inline-flex items-center gap-2" onClick={() => setAdding(true)}>
          <Plus size={16} aria-hidden /> Add trigger
        </UiButton>
      )}
    </div>
  );
}
