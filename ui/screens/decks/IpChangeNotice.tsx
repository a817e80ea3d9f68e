import { Info, X } from 'lucide-react';
import { useState } from 'react';
import { browserStorage } from '../../core/browserStorage';

export const IP_NOTICE_KEY = 'vantel.devices.ipChangeBannerDismissed';

function dismissed(storage: Storage | null): boolean {
  try {
    return storage?.getItem(IP_NOTICE_KEY) === 'true';
  } catch {
    return false;
  }
}

export function IpChangeNotice({ storage = browserStorage() }: { storage?: Storage | null }) {
  const [hidden, setHidden] = useState(() => dismissed(storage));
  if (hidden) return null;
  const dismiss = () => {
    try {
      storage?.setItem(IP_NOTICE_KEY, 'true');
    } catch {
      // Hidden for this visit at least.
    }
    setHidden(true);
  };
  return (
    <div className="flex items-start gap-3 rounded-lg border border-amber-500/40 bg-amber-500/10 px-4 py-3 text-sm text-amber-200">
      <Info size={18} className="mt-0.5 shrink-0 text-amber-400" aria-hidden />
      <p className="flex-1">If your desktop&apos;s IP address changes, paired devices will need to re-pair. This is a security measure.</p>
      <button type="button" aria-label="Dismiss IP change notice" onClick={dismiss} className="rounded p-0.5 text-amber-300 hover:bg-amber-500/20">
        <X size={16} />
      </button>
    </div>
  );
}
