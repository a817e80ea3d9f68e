import type { CSSProperties, ReactNode } from 'react';
import { useEscape } from './dialogHooks';

export interface DialogFrameProps {
  /** Escape or a click on the backdrop outside the panel. */
  onDismiss: () => void;
  /** Backdrop colour and stacking level, as utility classes. */
  backdropClassName: string;
  panelClassName: string;
  panelStyle?: CSSProperties;
  labelledBy?: string;
  label?: string;
  role?: 'dialog' | 'alertdialog';
  children: ReactNode;
}

/** A centred panel on a backdrop over the whole window: what every dialog shares. */
export function DialogFrame({
  onDismiss,
  backdropClassName,
  panelClassName,
  panelStyle,
  labelledBy,
  label,
  role = 'dialog',
  children,
}: DialogFrameProps) {
  useEscape(true, onDismiss);
  return (
    <div
      className={`fixed inset-0 flex items-center justify-center ${backdropClassName}`}
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onDismiss();
      }}
    >
      <div role={role} aria-modal="true" aria-labelledby={labelledBy} aria-label={label} className={panelClassName} style={panelStyle}>
        {children}
      </div>
    </div>
  );
}
