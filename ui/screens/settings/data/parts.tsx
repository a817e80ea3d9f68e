// Small parts the Data tab shares: a one-line notice and a dialog whose Cancel has
// the focus from the start.
import { Check, X } from 'lucide-react';
import { useId, type ReactNode } from 'react';
import { DialogFrame } from '../../../kit/DialogFrame';
import { UiButton } from '../../../kit/UiButton';

export interface Notice {
  message: string;
  type: 'success' | 'error';
}

export function InlineNotice({ message, type, onDismiss }: Notice & { onDismiss: () => void }) {
  const Icon = type === 'success' ? Check : X;
  return (
    <div
      role="status"
      aria-live="polite"
      className={`flex items-center gap-2 rounded-md border px-3 py-2 text-sm ${
        type === 'success' ? 'border-green-700/60 bg-green-900/20 text-green-300' : 'border-red-700/60 bg-red-900/20 text-red-300'
      }`}
    >
      <Icon size={15} aria-hidden="true" className="shrink-0" />
      <span className="flex-1 min-w-0 break-words">{message}</span>
      <button type="button" aria-label="Dismiss notification" onClick={onDismiss} className="shrink-0 text-gray-400 hover:text-white">
        <X size={14} aria-hidden="true" />
      </button>
    </div>
  );
}

export interface QuestionDialogProps {
  title: string;
  children: ReactNode;
  cancelLabel?: string;
  onCancel: () => void;
  /** The other buttons, right of Cancel. */
  actions: ReactNode;
}

export function QuestionDialog({ title, children, cancelLabel = 'Cancel', onCancel, actions }: QuestionDialogProps) {
  const titleId = useId();
  return (
    <DialogFrame
      onDismiss={onCancel}
      role="alertdialog"
      labelledBy={titleId}
      backdropClassName="z-[9998] bg-black/70"
      panelClassName="w-full max-w-lg mx-4 bg-surface-overlay border border-edge-subtle rounded-lg shadow-xl p-6 animate-fade-in max-h-[90vh] flex flex-col"
    >
      <h2 id={titleId} className="text-lg font-semibold">
        {title}
      </h2>
      <div className="mt-3 text-sm text-gray-300 min-h-0 overflow-y-auto">{children}</div>
      <div className="mt-6 flex flex-wrap justify-end gap-3">
        <UiButton variant="secondary" autoFocus onClick={onCancel}>
          {cancelLabel}
        </UiButton>
        {actions}
      </div>
    </DialogFrame>
  );
}
