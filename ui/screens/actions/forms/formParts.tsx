// The small pieces the action forms are made of: a caption above a field, a
// hint below it, and a note in place of fields.
import type { ReactNode } from 'react';

export function Field({ label, htmlFor, hint, children }: { label: ReactNode; htmlFor?: string; hint?: ReactNode; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={htmlFor} className="text-[11px] text-gray-400">
        {label}
      </label>
      {children}
      {hint && <Hint>{hint}</Hint>}
    </div>
  );
}

export function Hint({ children }: { children: ReactNode }) {
  return <p className="text-[10px] text-gray-500">{children}</p>;
}

export function Note({ children }: { children: ReactNode }) {
  return <p className="text-[11px] text-gray-400">{children}</p>;
}

/** A configuration's text field, or '' when it holds something else. */
export function textOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}
