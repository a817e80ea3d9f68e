// The About tab: the version and platform with the update check inside the
// shell, and resetting every setting.
import { RefreshCw, RotateCcw, X } from 'lucide-react';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { useStores } from '../../wiring/stores';
import { errorText } from '../../core/services/backendChannel';
import { isInShell } from '../../core/shell';
import { checkForUpdate } from '../../core/shell/app';
import { ConfirmDialog } from '../../kit/ConfirmDialog';
import { UiButton } from '../../kit/UiButton';
import { Section } from './GeneralTab';

// A failure keeps its reason (the shell's text) and stays until closed or checked again.
type UpdateCheck = null | 'checking' | 'up-to-date' | { failed: string };

const UPDATE_MESSAGE_MS = 5000;
export const PLATFORM_TEXT = 'Native desktop shell (GTK and WebKitGTK) · React UI';

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-4 py-1">
      <span className="text-sm text-gray-400">{label}</span>
      <span className="text-sm text-white">{children}</span>
    </div>
  );
}

export function AboutTab({ appVersion }: { appVersion: string }) {
  const { settingsStore } = useStores();
  const [updateCheck, setUpdateCheck] = useState<UpdateCheck>(null);
  const [resetConfirmOpen, setResetConfirmOpen] = useState(false);
  const clearTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (clearTimer.current) clearTimeout(clearTimer.current);
  }, []);

  const show = (state: UpdateCheck) => {
    if (clearTimer.current) clearTimeout(clearTimer.current);
    clearTimer.current = null;
    setUpdateCheck(state);
  };
  const showFor5s = (state: UpdateCheck) => {
    show(state);
    clearTimer.current = setTimeout(() => setUpdateCheck(null), UPDATE_MESSAGE_MS);
  };

  const checkUpdates = async () => {
    show('checking');
    try {
      // A newer version is announced by the shell's "update-available", which the root shows.
      const version = await checkForUpdate();
      if (version) show(null);
      else showFor5s('up-to-date');
    } catch (err) {
      console.error('Update check failed:', err);
      show({ failed: errorText(err, '') });
    }
  };

  const checking = updateCheck === 'checking';
  return (
    <div className="flex flex-col gap-4">
      <Section title="Application">
        <div className="flex flex-col divide-y divide-edge-subtle">
          <Row label="Version">{appVersion}</Row>
          <Row label="Platform">{PLATFORM_TEXT}</Row>
        </div>
        {isInShell() && (
          <div className="flex flex-wrap items-center gap-3">
            <UiButton variant="secondary" disabled={checking} onClick={() => void checkUpdates()} className="inline-flex items-center gap-2 text-sm">
              <RefreshCw size={15} aria-hidden="true" className={checking ? 'animate-spin' : ''} />
              {checking ? 'Checking...' : 'Check for Updates'}
            </UiButton>
            {updateCheck === 'up-to-date' && (
              <span role="status" className="text-sm text-green-400">
                You&apos;re on the latest version
              </span>
            )}
            {updateCheck !== null && typeof updateCheck === 'object' && (
              <span role="alert" className="flex min-w-0 items-start gap-1.5 text-sm text-red-400">
                <span className="min-w-0 break-words">{updateCheck.failed ? `Update check failed: ${updateCheck.failed}` : 'Update check failed'}</span>
                <button
                  type="button"
                  aria-label="Close the update check message"
                  onClick={() => show(null)}
                  className="shrink-0 rounded p-0.5 text-red-300 hover:bg-red-500/20"
                >
                  <X size={14} aria-hidden="true" />
                </button>
              </span>
            )}
          </div>
        )}
      </Section>
      <Section title="Danger Zone" danger>
        <div className="flex flex-wrap items-center justify-between gap-3">
          <div>
            <p className="text-sm text-white">Reset all settings</p>
            <p className="text-xs text-gray-400">Restore all settings to their default values</p>
          </div>
          <UiButton variant="danger" onClick={() => setResetConfirmOpen(true)} className="inline-flex items-center gap-2 text-sm">
            <RotateCcw size={15} aria-hidden="true" /> Reset
          </UiButton>
        </div>
      </Section>
      <ConfirmDialog
        isOpen={resetConfirmOpen}
        title="Reset Settings"
        message="Reset all settings to their defaults? This cannot be undone."
        confirmLabel="Reset"
        onConfirm={() => {
          setResetConfirmOpen(false);
          settingsStore.resetSettings();
        }}
        onCancel={() => setResetConfirmOpen(false)}
      />
    </div>
  );
}
