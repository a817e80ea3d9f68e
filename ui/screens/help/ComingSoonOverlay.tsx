// Laid over a card whose integration is not usable yet.
export function ComingSoonOverlay() {
  return (
    <div className="pointer-events-none absolute inset-0 flex items-center justify-center rounded-lg bg-black/50 backdrop-blur-[2px]">
      <span aria-label="Coming soon" className="rounded-full border border-amber-500/60 bg-surface-raised px-3 py-1 text-xs font-bold uppercase tracking-wide text-amber-400">
        Coming Soon
      </span>
    </div>
  );
}
