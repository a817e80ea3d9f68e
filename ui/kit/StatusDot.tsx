export type LinkStatus = 'disconnected' | 'connecting' | 'connected';

const COLOURS: Record<LinkStatus, string> = {
  connected: '#22c55e',
  connecting: 'var(--accent)',
  disconnected: '#ef4444',
};

/** The backend link's state as a pulsing dot; no status counts as disconnected. */
export function StatusDot({ status }: { status?: LinkStatus | null }) {
  const shown: LinkStatus = status && status in COLOURS ? status : 'disconnected';
  return (
    <span className="connection-indicator inline-flex items-center justify-center" title={shown} data-status={shown}>
      <span className="pulse-dot" style={{ backgroundColor: COLOURS[shown] }} />
    </span>
  );
}
