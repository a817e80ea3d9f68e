// The screen's toasts: a column at the bottom right, above everything, read out politely.
import type { Toast } from '../../core/presets/WindowPresetsModel';
import type { ToastType } from '../../core/presets/presetRules';

const LOOKS: Record<ToastType, string> = {
  info: 'border-edge bg-surface-overlay text-gray-100',
  warning: 'border-amber-500/60 bg-amber-950 text-amber-100',
  error: 'border-red-500/60 bg-red-950 text-red-100',
};

export function PresetToasts({ toasts }: { toasts: readonly Toast[] }) {
  return (
    <div role="status" aria-live="polite" className="pointer-events-none fixed bottom-4 right-4 z-[10050] flex w-80 max-w-[calc(100vw-2rem)] flex-col gap-2">
      {toasts.map((t) => (
        <div key={t.id} data-toast={t.type} className={`pointer-events-auto break-words rounded-md border px-4 py-3 text-sm shadow-lg animate-fade-in ${LOOKS[t.type]}`}>
          {t.message}
        </div>
      ))}
    </div>
  );
}
