// The strip that links to the companion app's store listings.
import { Smartphone } from 'lucide-react';
import { COMPANION_APP_STORE_URL, COMPANION_PLAY_STORE_URL } from '../../core/buildSettings';
import { openExternal } from '../../core/shell';

function open(url: string): void {
  openExternal(url).catch((err) => console.error('Could not open the store listing:', err));
}

export function CompanionAppStrip({ text, tourId }: { text: string; tourId: string }) {
  return (
    <div
      data-tour={tourId}
      className="flex flex-wrap items-center gap-x-3 gap-y-1 rounded-lg border border-edge-subtle bg-surface-raised px-4 py-3 text-sm"
    >
      <Smartphone size={18} className="text-amber-400 shrink-0" aria-hidden />
      <span className="text-gray-300">{text}</span>
      <span className="flex items-center gap-2">
        <button type="button" className="font-semibold text-amber-400 hover:underline" onClick={() => open(COMPANION_APP_STORE_URL)}>
          App Store
        </button>
        <span className="text-gray-500" aria-hidden>
          |
        </span>
        <button type="button" className="font-semibold text-amber-400 hover:underline" onClick={() => open(COMPANION_PLAY_STORE_URL)}>
          Google Play
        </button>
      </span>
    </div>
  );
}
