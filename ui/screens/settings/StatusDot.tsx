// A connection's state as a small dot, for the General tab and the integration
// rows: these know "reconnecting" and "failed" beside the link's three states.
const LOOKS: Record<string, string> = {
  connected: 'bg-green-500',
  connecting: 'bg-amber-500 animate-pulse',
  reconnecting: 'bg-amber-500 animate-pulse',
  failed: 'bg-red-900',
};

export function StatusDot({ status }: { status: string }) {
  return (
    <span
      role="img"
      aria-label={status}
      title={status}
      data-status={status}
      className={`inline-block shrink-0 w-2.5 h-2.5 rounded-full ${LOOKS[status] ?? 'bg-red-500'}`}
    />
  );
}
