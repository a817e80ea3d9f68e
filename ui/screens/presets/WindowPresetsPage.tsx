// The window presets screen: create presets, capture the desktop into them, apply,
// rename and delete them, and edit what a capture holds.
import { Loader2, Plus } from 'lucide-react';
import { useEffect, useState } from 'react';
import { TAB_SYNC_EXTENSION_URL } from '../../core/buildSettings';
import { WindowPresetsModel } from '../../core/presets/WindowPresetsModel';
import { defaultChannel, type BackendChannel } from '../../core/services/backendChannel';
import { openExternal } from '../../core/shell';
import { ConfirmDialog } from '../../kit/ConfirmDialog';
import { FailureBoundary } from '../../kit/FailureBoundary';
import { PageLayout } from '../../wiring/frame/PageLayout';
import type { ScreenProps } from '../../wiring/screenProps';
import { useStoreVersion } from '../../wiring/useStore';
import { NewPresetForm } from './NewPresetForm';
import { PresetCard } from './PresetCard';
import { PresetToasts } from './PresetToasts';

export interface WindowPresetsPageProps extends ScreenProps {
  /** The backend as the screen reaches it; the shared link by default. */
  channel?: BackendChannel;
  /** Opens an address outside the UI: the system browser inside the shell, a new window elsewhere. */
  openLink?: (url: string) => Promise<void> | void;
}

// Follows the width the grid has, inside an `@container`: 2 columns up to 5, each wide
// enough for the table of windows that unfolds under a card.
const GRID = 'grid grid-cols-2 items-start gap-5 @3xl:grid-cols-3 @5xl:grid-cols-4 @7xl:grid-cols-5';

/** What a preset's failure note names: the preset by its name, when it has one. */
export function presetWhat(name: unknown): string {
  return typeof name === 'string' && name.trim() !== '' ? `The preset “${name}”` : 'A window preset';
}

function TabCaptureLine({ full, openLink }: { full: boolean; openLink: (url: string) => Promise<void> | void }) {
  if (full) {
    return <span className="inline-block rounded-full bg-green-500/15 px-3 py-1 text-xs font-semibold text-green-400">Full tab capture active</span>;
  }
  return (
    <p className="text-sm text-gray-400">
      Chrome captures the active tab per window. To capture all tabs, install the{' '}
      <a
        href={TAB_SYNC_EXTENSION_URL}
        target="_blank"
        rel="noopener noreferrer"
        data-tour="presets-extension"
        className="font-semibold text-amber-400 hover:underline"
        onClick={(e) => {
          e.preventDefault();
          void Promise.resolve(openLink(TAB_SYNC_EXTENSION_URL)).catch((err) => console.error('Could not open the extension page:', err));
        }}
      >
        Vantel Tab Sync
      </a>{' '}
      Chrome extension or add URLs manually in the window list.
    </p>
  );
}

function CreatePresetTile({ onOpen }: { onOpen: () => void }) {
  return (
    <button
      type="button"
      data-tour="presets-create"
      onClick={onOpen}
      className="flex min-h-40 flex-col items-center justify-center gap-2 rounded-lg border-2 border-dashed border-edge p-4 text-center transition-colors hover:border-amber-400 hover:bg-surface-raised"
    >
      <Plus size={32} className="text-amber-400" aria-hidden />
      <span className="text-lg font-semibold">Create Preset</span>
      <span className="text-sm text-gray-400">
        <strong className="text-gray-200">Window Presets</strong> save and restore your desktop layout with a single button press.
      </span>
      <span className="mt-auto text-xs text-gray-500">Click to create</span>
    </button>
  );
}

export function WindowPresetsPage({ connectionStatus, channel = defaultChannel, openLink = openExternal }: WindowPresetsPageProps) {
  const [model] = useState(() => new WindowPresetsModel({ channel }));
  useEffect(() => {
    model.open();
    return () => model.close();
  }, [model]);
  useStoreVersion(model);

  const presets = model.getPresets();
  const monitors = model.getMonitors();
  const busy = model.getBusy();
  const question = model.getQuestion();
  const loading = model.getLoading();
  const error = model.getError();
  const formShown = model.isFormShown();

  return (
    <PageLayout title="Window Presets" connectionStatus={connectionStatus}>
      <div className="@container mx-auto max-w-7xl space-y-5">
        <div className="space-y-2">
          <h2 className="text-2xl font-bold">Window Presets</h2>
          <p className="text-gray-400">Save and restore your desktop window arrangements with a single button press.</p>
          <TabCaptureLine full={model.hasFullTabCapture()} openLink={openLink} />
        </div>
        {loading ? (
          <p role="status" className="flex items-center gap-2 text-gray-400">
            <Loader2 size={18} className="animate-spin" aria-hidden />
            Loading presets...
          </p>
        ) : error ? (
          <div role="alert" className="flex flex-wrap items-center gap-x-3 gap-y-1 rounded-lg border border-red-500/40 bg-red-500/10 p-4 text-red-300">
            <span className="min-w-0 break-words">{error}</span>
            <button type="button" onClick={() => model.reload()} className="font-semibold text-amber-400 hover:underline">
              Retry
            </button>
          </div>
        ) : (
          <>
            {formShown && <NewPresetForm creating={model.isCreating()} onCreate={(name) => void model.create(name)} onCancel={() => model.hideForm()} />}
            <div className={GRID}>
              {!formShown && <CreatePresetTile onOpen={() => model.showForm()} />}
              {presets.map((preset, i) => (
                <FailureBoundary key={preset.id} what={presetWhat(preset.name)} resetKey={preset}>
                  <PresetCard
                    preset={preset}
                    monitors={monitors}
                    busy={busy[preset.id]}
                    first={i === 0}
                    onCapture={() => model.requestCapture(preset.id)}
                    onApply={() => void model.apply(preset.id)}
                    onRename={(name) => void model.rename(preset.id, name)}
                    onDelete={() => model.requestDelete(preset.id)}
                    onRemoveWindow={(index) => model.removeWindow(preset.id, index)}
                    onSaveTabs={(index, tabs) => model.saveTabs(preset.id, index, tabs)}
                  />
                </FailureBoundary>
              ))}
            </div>
          </>
        )}
      </div>
      <ConfirmDialog
        isOpen={question !== null}
        title={question?.title}
        message={question?.message}
        confirmLabel={question?.confirmLabel}
        variant={question?.variant}
        onConfirm={() => model.confirmQuestion()}
        onCancel={() => model.cancelQuestion()}
      />
      <PresetToasts toasts={model.getToasts()} />
    </PageLayout>
  );
}
