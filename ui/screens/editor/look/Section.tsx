// Collapsible sections of the look editor: a header in small capitals with a
// chevron that turns while closed; a sub-section is the same in a framed box.
import { ChevronDown } from 'lucide-react';
import { useId, useState, type ReactNode } from 'react';

interface SectionProps {
  title: string;
  open?: boolean;
  compact?: boolean;
  children: ReactNode;
}

function Header({ title, open, controls, onToggle, compact }: { title: string; open: boolean; controls: string; onToggle(): void; compact?: boolean }) {
  return (
    <button
      type="button"
      aria-expanded={open}
      aria-controls={controls}
      onClick={onToggle}
      className={`flex w-full items-center justify-between text-left font-semibold uppercase tracking-wider text-gray-300 hover:text-white ${
        compact ? 'py-1 text-[10px]' : 'py-1.5 text-[11px]'
      }`}
    >
      {title}
      <ChevronDown size={14} aria-hidden="true" className={`transition-transform ${open ? '' : '-rotate-90'}`} />
    </button>
  );
}

export function Section({ title, open: openAtStart = true, compact, children }: SectionProps) {
  const [open, setOpen] = useState(openAtStart);
  const id = useId();
  return (
    <section aria-label={title} className="flex flex-col gap-2 border-b border-edge-subtle pb-2">
      <Header title={title} open={open} controls={id} onToggle={() => setOpen(!open)} compact={compact} />
      {open && (
        <div id={id} className="flex flex-col gap-3">
          {children}
        </div>
      )}
    </section>
  );
}

export function SubSection({ title, open: openAtStart = false, children }: Omit<SectionProps, 'compact'>) {
  const [open, setOpen] = useState(openAtStart);
  const id = useId();
  return (
    <section aria-label={title} className="flex flex-col gap-2 rounded border border-edge-subtle px-2 py-1">
      <Header title={title} open={open} controls={id} onToggle={() => setOpen(!open)} compact />
      {open && (
        <div id={id} className="flex flex-col gap-2 pb-1">
          {children}
        </div>
      )}
    </section>
  );
}

/** A field's caption, with "(Mixed)" after it where a batch's buttons differ. */
export function Caption({ text, mixed }: { text: string; mixed?: boolean }) {
  return (
    <span className="text-[11px] text-gray-400">
      {text}
      {mixed && <span className="ml-1 text-amber-400">(Mixed)</span>}
    </span>
  );
}
