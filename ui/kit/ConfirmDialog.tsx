import { AlertTriangle } from 'lucide-react';
import { useEffect, useId, useRef, type ReactNode } from 'react';
import { playDangerTone, playOpenTone } from './tones';
import { useDelayedFocus } from './dialogHooks';
import { DialogFrame } from './DialogFrame';

export type ConfirmVariant = 'danger' | 'warning';

export interface ConfirmDialogProps {
  isOpen: boolean;
  title?: string;
  message?: ReactNode;
  confirmLabel?: string;
  cancelLabel?: string;
  variant?: ConfirmVariant;
  onConfirm: () => void;
  onCancel: () => void;
}

const TINTS: Record<ConfirmVariant, { icon: string; confirm: string }> = {
  danger: { icon: 'bg-red-500/20 text-red-500', confirm: 'bg-red-600 hover:bg-red-700' },
  warning: { icon: 'bg-amber-500/20 text-amber-500', confirm: 'bg-amber-500 hover:bg-amber-600' },
};

/** Asks before an action; the caller closes it. */
export function ConfirmDialog({
  isOpen,
  title = 'Confirm',
  message,
  confirmLabel = 'Delete',
  cancelLabel = 'Cancel',
  variant = 'danger',
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  const titleId = useId();
  const confirmRef = useRef<HTMLButtonElement>(null);
  useDelayedFocus(isOpen, confirmRef, 50);
  useEffect(() => {
    if (isOpen) playOpenTone();
  }, [isOpen]);

  if (!isOpen) return null;
  const tint = TINTS[variant];
  const confirm = () => {
    if (variant === 'danger') playDangerTone();
    onConfirm();
  };
  return (
    <DialogFrame
      onDismiss={onCancel}
      role="alertdialog"
      backdropClassName="z-[9998] bg-black/70"
      labelledBy={titleId}
      panelClassName="w-full max-w-sm mx-4 bg-surface-overlay border border-edge-subtle rounded-lg shadow-xl p-6 animate-fade-in"
    >
      <div className="flex items-start gap-4">
        <div className={`shrink-0 w-10 h-10 rounded-full flex items-center justify-center ${tint.icon}`}>
          <AlertTriangle size={20} />
        </div>
        <div className="min-w-0">
          <h2 id={titleId} className="text-lg font-semibold">
            {title}
          </h2>
          {message !== undefined && <div className="mt-1 text-sm text-gray-300">{message}</div>}
        </div>
      </div>
      <div className="mt-6 flex justify-end gap-3">
        <button
          type="button"
          onClick={onCancel}
          className="px-4 py-2 rounded-[0.25rem] bg-surface-sunken hover:bg-surface-hover text-white transition-colors"
        >
          {cancelLabel}
        </button>
        <button
          ref={confirmRef}
          type="button"
          onClick={confirm}
          className={`px-4 py-2 rounded-[0.25rem] text-white transition-colors ${tint.confirm}`}
        >
          {confirmLabel}
        </button>
      </div>
    </DialogFrame>
  );
}
