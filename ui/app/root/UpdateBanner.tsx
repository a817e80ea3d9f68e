import type { UpdateInfo } from '../../core/shell/event';

export interface UpdateBannerProps {
  update: UpdateInfo;
  installing: boolean;
  onInstall: () => void;
  onDismiss: () => void;
}

export function UpdateBanner({ update, installing, onInstall, onDismiss }: UpdateBannerProps) {
  return (
    <div role="status" className="fixed top-0 inset-x-0 z-[45] flex items-center justify-center gap-4 bg-accent px-4 py-2 text-white shadow-lg">
      <span className="font-semibold">Vantel {update.version} is available — update when ready</span>
      <button
        type="button"
        onClick={onInstall}
        disabled={installing}
        className="px-3 py-1 rounded-[0.25rem] bg-black/30 hover:bg-black/45 font-semibold disabled:opacity-60 disabled:cursor-not-allowed"
      >
        {installing ? 'Installing...' : 'Install & Restart'}
      </button>
      <button
        type="button"
        onClick={onDismiss}
        title="Dismiss for this session — banner will return next launch"
        className="px-3 py-1 rounded-[0.25rem] hover:bg-black/20"
      >
        Not now
      </button>
    </div>
  );
}
