import type { HTMLAttributes, ReactNode } from 'react';

export interface CardProps extends Omit<HTMLAttributes<HTMLDivElement>, 'title'> {
  children?: ReactNode;
  /** A text is drawn as the header's heading; anything else as it stands. */
  title?: ReactNode;
  footer?: ReactNode;
}

export function Card({ children, className = '', title, footer, ...rest }: CardProps) {
  return (
    <div className={`bg-surface-raised rounded-lg shadow-lg overflow-hidden flex flex-col h-full ${className}`} {...rest}>
      {title !== undefined && title !== null && (
        <div className="px-4 py-3 bg-surface-sunken border-b border-edge">
          {typeof title === 'string' ? <h3 className="text-sm font-medium">{title}</h3> : title}
        </div>
      )}
      <div className="p-4 flex-1">{children}</div>
      {footer !== undefined && footer !== null && <div className="px-4 py-3 border-t border-edge-subtle">{footer}</div>}
    </div>
  );
}
