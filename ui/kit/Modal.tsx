import { X } from 'lucide-react';
import { useEffect, useId, type ReactNode } from 'react';
import { DialogFrame } from './DialogFrame';

export interface ModalProps {
  isOpen: boolean;
  onClose: () => void;
  title?: ReactNode;
  /** The dialog's accessible name when it should differ from the title. */
  label?: string;
  children?: ReactNode;
  width?: string;
}

export function Modal({ isOpen, onClose, title, label, children, width = '500px' }: ModalProps) {
  const titleId = useId();
  // The page behind stays put while the dialog is open.
  useEffect(() => {
    if (!isOpen) return;
    const body = document.body;
    const before = body.style.overflow;
    body.style.overflow = 'hidden';
    return () => {
      body.style.overflow = before;
    };
  }, [isOpen]);

  if (!isOpen) return null;
  return (
    <DialogFrame
      onDismiss={onClose}
      backdropClassName="z-50 bg-black/80"
      labelledBy={label === undefined ? titleId : undefined}
      label={label}
      panelClassName="bg-surface-overlay rounded-md shadow-xl border border-edge-subtle animate-fade-in max-w-[calc(100vw-2rem)] max-h-[calc(100vh-2rem)] flex flex-col"
      panelStyle={{ width }}
    >
      <div className="flex items-center justify-between px-4 py-3 border-b border-edge-subtle">
        <h2 id={titleId} className="text-lg font-semibold">
          {title}
        </h2>
        <button
          type="button"
          aria-label="Close"
          onClick={onClose}
          className="p-1 rounded-sm text-gray-400 hover:text-white hover:bg-surface-hover"
        >
          <X size={18} />
        </button>
      </div>
      <div className="p-4 overflow-y-auto">{children}</div>
    </DialogFrame>
  );
}
