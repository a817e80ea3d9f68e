// A row of filter pills led by its "All" chip.

export interface Chip {
  id: string;
  label: string;
  active: boolean;
  /** The pressed look; amber when none. */
  activeClass?: string;
}

export interface ChipRowProps {
  chips: readonly Chip[];
  onToggle: (id: string) => void;
  onClear: () => void;
  clearLabel?: string;
  allActive?: boolean;
  rowLabel: string;
  className?: string;
}

export const PILL = 'rounded-full border px-3 py-1 text-xs font-semibold transition-colors duration-150 focus:outline-none focus-visible:ring-2 focus-visible:ring-amber-400';
const IDLE = 'border-edge text-gray-300 hover:bg-surface-hover hover:text-white';
const AMBER = 'border-amber-500 bg-amber-500/20 text-amber-400';

export function ChipRow({ chips, onToggle, onClear, clearLabel = 'All', allActive = false, rowLabel, className = '' }: ChipRowProps) {
  return (
    <div role="group" aria-label={rowLabel} className={`flex flex-wrap items-center gap-2 ${className}`}>
      <button type="button" aria-label={`Show all ${clearLabel}`} aria-pressed={allActive} onClick={onClear} className={`${PILL} ${allActive ? AMBER : IDLE}`}>
        All
      </button>
      {chips.map((chip) => (
        <button
          key={chip.id}
          type="button"
          aria-label={`Filter by ${chip.label}`}
          aria-pressed={chip.active}
          onClick={() => onToggle(chip.id)}
          className={`${PILL} ${chip.active ? (chip.activeClass ?? AMBER) : IDLE}`}
        >
          {chip.label}
        </button>
      ))}
    </div>
  );
}
