// Chooses the window preset a button applies, or creates a new, empty one
// that the button's first press captures. Answers that arrive after the form
// closed are dropped.
import { useEffect, useRef, useState } from 'react';
import type { WindowPreset } from '../../../../protocol';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { createdPreset, presetOptionLabel, presetsOf } from '../../../core/actions/windowPresets';
import { errorText } from '../../../core/services/backendChannel';
import { useServices } from '../../../wiring/services';
import { Hint, Note, textOf } from './formParts';
import type { ActionFormProps } from './formProps';

function useAlive() {
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  return alive;
}

export function WindowPresetPicker({ config, onChange }: ActionFormProps) {
  const { commands } = useServices();
  const alive = useAlive();
  const [presets, setPresets] = useState<WindowPreset[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [creating, setCreating] = useState(false);
  const [name, setName] = useState('');
  const [saving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const presetId = textOf(config.presetId);

  useEffect(() => {
    commands.sendCommand('window:list-presets', {}).then(
      (ack) => {
        if (!alive.current) return;
        try {
          setPresets(presetsOf(ack));
        } catch (err) {
          setLoadError(errorText(err, 'Failed to load presets'));
        }
        setLoading(false);
      },
      (err) => {
        if (!alive.current) return;
        setLoadError(errorText(err, 'Failed to load presets'));
        setLoading(false);
      },
    );
  }, [commands, alive]);

  const closeForm = () => {
    setCreating(false);
    setName('');
    setSaveError(null);
  };

  const save = async () => {
    const trimmed = name.trim();
    if (trimmed === '' || saving) return;
    setSaving(true);
    setSaveError(null);
    try {
      const preset = createdPreset(await commands.sendCommand('window:create-preset', { name: trimmed }));
      if (!alive.current) return;
      if (preset) {
        setPresets((list) => [...list, preset]);
        onChange({ presetId: preset.id });
      }
      closeForm();
    } catch (err) {
      if (alive.current) setSaveError(errorText(err, 'Failed to create preset'));
    } finally {
      if (alive.current) setSaving(false);
    }
  };

  return (
    <div className="flex flex-col gap-2">
      <span className="text-[11px] text-gray-400">Window Preset</span>
      {loading ? (
        <Note>Loading presets...</Note>
      ) : loadError ? (
        <p role="alert" className="text-[11px] text-red-400">
          {loadError}
        </p>
      ) : presets.length === 0 ? (
        <Note>No presets yet. Create one below.</Note>
      ) : (
        <select
          aria-label="Select window layout preset"
          value={presets.some((p) => p.id === presetId) ? presetId : ''}
          onChange={(e) => onChange({ presetId: e.target.value })}
          className={ACTION_INPUT_CLASS}
        >
          <option value="">Select a preset...</option>
          {presets.map((p) => (
            <option key={p.id} value={p.id}>
              {presetOptionLabel(p)}
            </option>
          ))}
        </select>
      )}
      {creating ? (
        <div className="flex flex-col gap-1">
          <div className="flex gap-1.5">
            <input
              autoFocus
              aria-label="New preset name"
              placeholder="Preset name..."
              value={name}
              onChange={(e) => setName(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter') void save();
              }}
              className={ACTION_INPUT_CLASS}
            />
            <button
              type="button"
              aria-label="Save new preset"
              disabled={saving || name.trim() === ''}
              onClick={() => void save()}
              className="shrink-0 rounded bg-accent px-2 text-xs font-medium text-black disabled:opacity-50"
            >
              {saving ? '...' : 'Save'}
            </button>
            <button
              type="button"
              aria-label="Cancel new preset"
              disabled={saving}
              onClick={closeForm}
              className="shrink-0 rounded border border-[#52525B] px-2 text-xs text-gray-200 disabled:opacity-50"
            >
              Cancel
            </button>
          </div>
          {saveError && (
            <p role="alert" className="text-[11px] text-red-400">
              {saveError}
            </p>
          )}
        </div>
      ) : (
        <button
          type="button"
          aria-label="Create new window layout preset"
          onClick={() => setCreating(true)}
          className="self-start text-[11px] font-medium text-accent hover:underline"
        >
          + New preset
        </button>
      )}
      <Hint>
        Tip: When this button is pressed for the first time on a preset, it captures your current window layout. Every press after that applies the
        captured layout.
      </Hint>
    </div>
  );
}
