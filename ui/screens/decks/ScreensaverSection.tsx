// A profile's own screensaver: the global default, its own idle time and image, or none.
import { Link } from 'react-router-dom';
import { useState } from 'react';
import type { ContentItem } from '../../core/services/ContentClient';
import { contentFileUrl } from '../../core/services/ContentClient';
import type { IdleTimeoutMinutes } from '../../core/records';
import { IDLE_TIMEOUT_CHOICES, isVideoFile, type ScreensaverMode } from './profileFields';

export type ScreensaverList = { state: 'idle' } | { state: 'loading' } | { state: 'error'; message: string } | { state: 'loaded'; items: ContentItem[] };

const MODES: { value: ScreensaverMode; label: string }[] = [
  { value: 'inherit', label: 'Use global default' },
  { value: 'override', label: 'Override for this profile' },
  { value: 'disabled', label: 'Disable for this profile' },
];

export interface ScreensaverChoiceProps {
  mode: ScreensaverMode;
  timeout: IdleTimeoutMinutes;
  assetId: string | null;
  list: ScreensaverList;
  onMode: (mode: ScreensaverMode) => void;
  onTimeout: (timeout: IdleTimeoutMinutes) => void;
  onAsset: (assetId: string | null) => void;
}

export function ScreensaverChoice({ mode, timeout, assetId, list, onMode, onTimeout, onAsset }: ScreensaverChoiceProps) {
  return (
    <div className="space-y-3">
      <fieldset>
        <legend className="text-sm text-gray-300">Screensaver mode for this profile</legend>
        <div className="mt-1 space-y-1">
          {MODES.map((m) => (
            <label key={m.value} className="flex items-center gap-2 text-sm">
              <input type="radio" name="profile-screensaver-mode" checked={mode === m.value} onChange={() => onMode(m.value)} className="accent-amber-500" />
              {m.label}
            </label>
          ))}
        </div>
      </fieldset>
      {mode === 'override' && (
        <>
          <div>
            <p className="text-sm text-gray-300">Idle timeout</p>
            <div role="radiogroup" aria-label="Profile idle timeout" className="mt-1 flex flex-wrap gap-2">
              {IDLE_TIMEOUT_CHOICES.map((c) => (
                <button
                  key={c.label}
                  type="button"
                  role="radio"
                  aria-checked={timeout === c.value}
                  onClick={() => onTimeout(c.value)}
                  className={`rounded px-3 py-1 text-sm border ${timeout === c.value ? 'border-amber-500 bg-amber-500 text-black' : 'border-edge bg-surface-sunken hover:bg-surface-hover'}`}
                >
                  {c.label}
                </button>
              ))}
            </div>
          </div>
          <div>
            <p className="text-sm text-gray-300">Screensaver asset</p>
            <ScreensaverAssetPicker list={list} selected={assetId} onSelect={onAsset} />
          </div>
        </>
      )}
    </div>
  );
}

function AssetTile({ path, name }: { path: string; name: string }) {
  const [broken, setBroken] = useState(false);
  const url = contentFileUrl(path);
  if (isVideoFile(path)) return <video src={url} muted loop autoPlay playsInline className="h-full w-full object-cover" aria-label={name} />;
  return <img src={url} alt={name} onError={() => setBroken(true)} className={`h-full w-full object-cover ${broken ? 'opacity-20' : ''}`} />;
}

function ScreensaverAssetPicker({ list, selected, onSelect }: { list: ScreensaverList; selected: string | null; onSelect: (id: string | null) => void }) {
  if (list.state === 'loading' || list.state === 'idle') {
    return (
      <div className="mt-1 flex gap-2" aria-label="Loading screensavers">
        {[0, 1, 2].map((i) => (
          <div key={i} className="h-16 w-16 animate-pulse rounded bg-surface-sunken" />
        ))}
      </div>
    );
  }
  if (list.state === 'error') return <p className="mt-1 text-sm text-red-400">{list.message}</p>;
  const items = list.items.filter((item) => Array.isArray(item.assetPaths) && item.assetPaths.length > 0);
  if (items.length === 0) {
    return (
      <p className="mt-1 text-sm text-gray-400">
        No screensavers installed.{' '}
        <Link to="/screensaver" className="text-amber-400 hover:underline">
          Browse the Screensaver page
        </Link>{' '}
        to install some.
      </p>
    );
  }
  return (
    <div className="mt-1 flex flex-wrap gap-2">
      {items.map((item) => {
        const active = item.id === selected;
        return (
          <button
            key={item.id}
            type="button"
            title={item.name}
            aria-pressed={active}
            onClick={() => onSelect(active ? null : item.id)}
            className={`relative h-16 w-16 overflow-hidden rounded border-2 ${active ? 'border-amber-500' : 'border-transparent hover:border-edge'}`}
          >
            <AssetTile path={item.assetPaths[0]} name={item.name} />
            {active && <span className="absolute inset-x-0 bottom-0 bg-amber-500 text-[10px] font-bold text-black">Active</span>}
          </button>
        );
      })}
    </div>
  );
}
