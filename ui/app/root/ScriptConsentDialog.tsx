import { useId, useRef } from 'react';
import type { ProfileScript } from '../../core/services/listingInstaller';
import { useDelayedFocus } from '../../kit/dialogHooks';
import { DialogFrame } from '../../kit/DialogFrame';
import { UiButton } from '../../kit/UiButton';

export interface ScriptConsentDialogProps {
  scripts: readonly ProfileScript[];
  onConfirm: () => void;
  onCancel: () => void;
}

/** Shows the button scripts of a profile about to be installed and asks for consent. */
export function ScriptConsentDialog({ scripts, onConfirm, onCancel }: ScriptConsentDialogProps) {
  const titleId = useId();
  const cancelRef = useRef<HTMLButtonElement>(null);
  useDelayedFocus(true, cancelRef, 50);
  return (
    <DialogFrame
      onDismiss={onCancel}
      labelledBy={titleId}
      backdropClassName="z-[75] bg-black/75"
      panelClassName="w-full max-w-xl mx-4 bg-surface-overlay border border-edge-subtle rounded-lg shadow-xl p-6 animate-fade-in"
    >
      <h2 id={titleId} className="text-lg font-semibold">
        This profile contains scripts
      </h2>
      <p className="mt-3 text-sm text-gray-300">
        The profile you are installing includes the following button scripts. Review them carefully before proceeding — scripts run on
        your machine.
      </p>
      <div className="mt-3 max-h-64 overflow-y-auto space-y-3 rounded-md bg-black/40 border border-edge-subtle p-3">
        {scripts.length === 0 ? (
          <p className="text-sm text-gray-400">No script details were returned by the server.</p>
        ) : (
          scripts.map((s, i) => (
            <div key={i}>
              <p className="text-sm font-semibold">{s.buttonName || `Button ${i + 1}`}</p>
              <pre className="mt-1 whitespace-pre-wrap break-all font-mono text-xs text-gray-300">{s.script || '(empty)'}</pre>
            </div>
          ))
        )}
      </div>
      <div className="mt-6 flex justify-end gap-3">
        <UiButton ref={cancelRef} variant="secondary" onClick={onCancel}>
          Cancel
        </UiButton>
        <UiButton variant="danger" onClick={onConfirm}>
          Install anyway
        </UiButton>
      </div>
    </DialogFrame>
  );
}
