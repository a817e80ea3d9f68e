import { useId, useRef } from 'react';
import { useDelayedFocus } from '../../kit/dialogHooks';
import { DialogFrame } from '../../kit/DialogFrame';
import { UiButton } from '../../kit/UiButton';

export interface InstallConfirmDialogProps {
  listingId: string;
  onConfirm: () => void;
  onCancel: () => void;
}

/** Asks before installing a listing that a link asked for. */
export function InstallConfirmDialog({ listingId, onConfirm, onCancel }: InstallConfirmDialogProps) {
  const titleId = useId();
  const cancelRef = useRef<HTMLButtonElement>(null);
  useDelayedFocus(true, cancelRef, 50);
  return (
    <DialogFrame
      onDismiss={onCancel}
      labelledBy={titleId}
      backdropClassName="z-[70] bg-black/75"
      panelClassName="w-full max-w-md mx-4 bg-surface-overlay border border-edge-subtle rounded-lg shadow-xl p-6 animate-fade-in"
    >
      <h2 id={titleId} className="text-lg font-semibold">
        Install from Marketplace?
      </h2>
      <p className="mt-3 text-sm text-gray-300">A link is requesting to install the following profile into Vantel:</p>
      <p className="mt-3 font-mono text-accent break-all">{listingId}</p>
      <p className="mt-3 text-sm text-gray-400">Only proceed if you recognise this listing ID and trust its source.</p>
      <div className="mt-6 flex justify-end gap-3">
        <UiButton ref={cancelRef} variant="secondary" onClick={onCancel}>
          Cancel
        </UiButton>
        <UiButton onClick={onConfirm}>Install</UiButton>
      </div>
    </DialogFrame>
  );
}
