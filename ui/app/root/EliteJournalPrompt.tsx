// Asks for the Elite Dangerous journal folder when the backend reports that the
// default one is missing. Keyed by that path, so each report opens it afresh.
import { useId, useRef, useState } from 'react';
import { errorText, requestOk, type CommandChannel } from '../../core/services/backendChannel';
import { pickFolder } from '../../core/shell/dialog';
import { useDelayedFocus } from '../../kit/dialogHooks';
import { DialogFrame } from '../../kit/DialogFrame';

export interface EliteJournalPromptProps {
  missingPath: string;
  channel: CommandChannel;
  /** Clears the missing path, which closes the prompt. */
  onClose: () => void;
  pickFolder?: (title: string) => Promise<string | null>;
}

const SAVE_FAILED = 'Failed to save journal path. Please try again.';
const PALETTE = { panel: '#1a1a2e', border: '#2d2d4e', highlight: '#fbbf24' };

export function EliteJournalPrompt({ missingPath, channel, onClose, pickFolder: pick = pickFolder }: EliteJournalPromptProps) {
  const titleId = useId();
  const inputId = useId();
  const browseRef = useRef<HTMLButtonElement>(null);
  const [path, setPath] = useState(missingPath);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  useDelayedFocus(true, browseRef, 60);

  const browse = async () => {
    try {
      const chosen = await pick('Select Elite Dangerous Saved Games folder');
      if (chosen) {
        setPath(chosen);
        setError(null);
      }
    } catch {
      // cancelled or no picker: the input stays as it is
    }
  };

  const save = async () => {
    const journalPath = path.trim();
    if (!journalPath || saving) return;
    setSaving(true);
    setError(null);
    try {
      await requestOk(channel, 'elite:set_journal_path', { journalPath }, SAVE_FAILED);
      onClose();
    } catch (err) {
      setError(errorText(err, SAVE_FAILED));
      setSaving(false);
    }
  };

  const button = 'px-4 py-2 rounded-[0.25rem] text-sm font-semibold transition-colors';
  return (
    <DialogFrame
      onDismiss={onClose}
      labelledBy={titleId}
      backdropClassName="z-[10000] bg-black/75"
      panelClassName="w-full max-w-[480px] mx-4 rounded-lg shadow-xl p-6 text-white animate-fade-in"
      panelStyle={{ background: PALETTE.panel, border: `1px solid ${PALETTE.border}` }}
    >
      <h2 id={titleId} className="text-lg font-bold" style={{ color: PALETTE.highlight }}>
        Elite Dangerous — Journal Folder Not Found
      </h2>
      <p className="mt-3 text-sm text-gray-300">
        Vantel needs the path to your Elite Dangerous Saved Games folder to enable auto-switching and real-time game state (system,
        ship, status). On most Windows installations this is:
      </p>
      <p className="mt-2 font-mono text-xs break-all rounded px-2 py-1" style={{ border: `1px solid ${PALETTE.border}` }}>
        {'C:\\Users\\<YourName>\\Saved Games\\Frontier Developments\\Elite Dangerous'}
      </p>
      <label htmlFor={inputId} className="block mt-4 text-sm font-semibold">
        Folder path
      </label>
      <div className="mt-1 flex gap-2">
        <input
          id={inputId}
          value={path}
          onChange={(e) => {
            setPath(e.target.value);
            setError(null);
          }}
          placeholder="Browse or type the full folder path..."
          className="flex-1 min-w-0 rounded px-3 py-2 text-sm bg-black/40 focus:outline-none"
          style={{ border: `1px solid ${PALETTE.border}` }}
        />
        <button ref={browseRef} type="button" onClick={browse} className={`${button} bg-white/10 hover:bg-white/20`}>
          Browse...
        </button>
      </div>
      {error && (
        <p role="alert" className="mt-2 text-xs text-red-300">
          {error}
        </p>
      )}
      <div className="mt-6 flex justify-end gap-3">
        <button type="button" onClick={onClose} className={`${button} hover:bg-white/10`}>
          Skip for Now
        </button>
        <button
          type="button"
          onClick={save}
          disabled={!path.trim() || saving}
          className={`${button} text-black disabled:opacity-50 disabled:cursor-not-allowed`}
          style={{ background: PALETTE.highlight }}
        >
          {saving ? 'Saving...' : 'Use This Folder'}
        </button>
      </div>
    </DialogFrame>
  );
}
