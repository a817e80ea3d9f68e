// Small pieces every integration panel is made of.
import { ChevronDown } from 'lucide-react';
import { useId, useState, type CSSProperties, type InputHTMLAttributes, type ReactNode } from 'react';
import { UiButton, type UiButtonProps } from '../../../kit/UiButton';
import type { Message } from '../../../core/integrations/session';

const MESSAGE_LOOKS: Record<string, string> = {
  success: 'text-green-400',
  error: 'text-red-400',
  info: 'text-gray-400',
};

/** A flow's outcome under its controls: green, red or grey. */
export function MessageLine({ message }: { message: Message }) {
  if (!message) return null;
  return (
    <p role={message.type === 'error' ? 'alert' : 'status'} className={`text-sm ${MESSAGE_LOOKS[message.type]}`}>
      {message.text}
    </p>
  );
}

export function Hint({ children }: { children: ReactNode }) {
  return <p className="text-xs text-gray-400">{children}</p>;
}

export function Text({ children }: { children: ReactNode }) {
  return <p className="text-sm text-gray-300">{children}</p>;
}

export function Code({ children }: { children: ReactNode }) {
  return <code className="px-1 py-0.5 rounded-sm bg-surface-sunken text-[0.85em] select-all">{children}</code>;
}

export interface FieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'onChange' | 'value'> {
  label: string;
  value: string;
  onChange: (value: string) => void;
  mono?: boolean;
}

/** A labelled input. Nothing typed here is offered for autofill or kept by the browser. */
export function Field({ label, value, onChange, mono = false, className = '', ...rest }: FieldProps) {
  const id = useId();
  return (
    <div className={`flex flex-col gap-1 ${className}`}>
      <label htmlFor={id} className="text-xs font-medium text-gray-400">
        {label}
      </label>
      <input
        id={id}
        value={value}
        onChange={(e) => onChange(e.target.value)}
        autoComplete="off"
        spellCheck={false}
        className={`w-full px-3 py-2 rounded-md bg-surface-sunken border border-edge-subtle text-sm text-white placeholder:text-gray-500 focus:outline-none focus:border-accent ${mono ? 'font-mono' : ''}`}
        {...rest}
      />
    </div>
  );
}

export interface BusyButtonProps extends UiButtonProps {
  busy?: boolean;
  busyLabel?: string;
}

/**
 * A button that reads its busy label and is disabled while its flow runs. A
 * disabled one keeps a plain surface, so it still reads as a button.
 */
export function BusyButton({ busy = false, busyLabel, disabled, children, className = '', ...rest }: BusyButtonProps) {
  const off = busy || disabled;
  return (
    <UiButton disabled={off} aria-busy={busy || undefined} className={`text-sm ${off ? 'bg-surface-sunken' : ''} ${className}`} {...rest}>
      {busy && busyLabel ? busyLabel : children}
    </UiButton>
  );
}

/** A green dot and "Connected", or a grey one and "Not connected". */
export function ConnectedMark({ connected = true }: { connected?: boolean }) {
  return (
    <span className={`inline-flex items-center gap-1.5 text-xs ${connected ? 'text-green-400' : 'text-gray-400'}`}>
      <span className={`w-2 h-2 rounded-full ${connected ? 'bg-green-500' : 'bg-gray-500'}`} />
      {connected ? 'Connected' : 'Not connected'}
    </span>
  );
}

export interface Avatar {
  /** The account's picture, when the service gave one. */
  picture?: string | null;
  /** Shown in the circle without a picture: a letter, or a short mark ("VM"). */
  mark: string;
  /** The circle's colours. */
  style?: CSSProperties;
}

function AvatarCircle({ picture, mark, style }: Avatar) {
  const [broken, setBroken] = useState(false);
  if (picture && !broken) {
    return (
      <img
        src={picture}
        alt=""
        referrerPolicy="no-referrer"
        onError={() => setBroken(true)}
        className="w-10 h-10 rounded-full object-cover shrink-0"
      />
    );
  }
  return (
    <span
      aria-hidden="true"
      className="w-10 h-10 rounded-full shrink-0 flex items-center justify-center text-sm font-bold text-white bg-gray-600"
      style={style}
    >
      {mark}
    </span>
  );
}

export interface ConnectedCardProps extends Avatar {
  name: ReactNode;
  line?: ReactNode;
  /** Buttons under the card. */
  children?: ReactNode;
}

/** A connected account or device: picture or mark, two lines, and "Connected". */
export function ConnectedCard({ name, line, children, ...avatar }: ConnectedCardProps) {
  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-center gap-3 p-3 rounded-md bg-surface-sunken/60 border border-edge-subtle">
        <AvatarCircle {...avatar} />
        <div className="min-w-0 flex-1">
          <p className="text-sm font-semibold text-white truncate">{name}</p>
          {line ? <p className="text-xs text-gray-400 truncate">{line}</p> : null}
        </div>
        <ConnectedMark />
      </div>
      {children ? <div className="flex flex-wrap gap-2">{children}</div> : null}
    </div>
  );
}

/** A collapsible block of steps; tells whether it is open. */
export function Guide({ title, defaultOpen, children }: { title: string; defaultOpen: boolean; children: ReactNode }) {
  const [open, setOpen] = useState(defaultOpen);
  const id = useId();
  return (
    <div className="rounded-md border border-edge-subtle bg-surface-sunken/40">
      <button
        type="button"
        aria-expanded={open}
        aria-controls={id}
        onClick={() => setOpen((o) => !o)}
        className="w-full flex items-center justify-between gap-2 px-3 py-2 text-sm font-medium text-white text-left"
      >
        {title}
        <ChevronDown size={16} className={`shrink-0 transition-transform ${open ? '' : '-rotate-90'}`} />
      </button>
      {open && (
        <div id={id} className="px-3 pb-3 text-sm text-gray-300 space-y-2">
          {children}
        </div>
      )}
    </div>
  );
}

/** A link that opens in the system browser. */
export function ExternalLink({ href, onOpen, children }: { href: string; onOpen: (url: string) => void; children: ReactNode }) {
  return (
    <a
      href={href}
      onClick={(e) => {
        e.preventDefault();
        onOpen(href);
      }}
      className="text-accent underline underline-offset-2 hover:text-accent-hover"
    >
      {children}
    </a>
  );
}

/** A whole panel: its content, then its message line. */
export function Panel({ children, message }: { children: ReactNode; message?: Message }) {
  return (
    <div className="flex flex-col gap-3">
      {children}
      {message !== undefined && <MessageLine message={message} />}
    </div>
  );
}
