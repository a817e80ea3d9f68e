// The button editor's "Action" tab: the action of state A with its form, the
// slider range, the test, the binding to live state, and for toggle buttons the
// independent action of state B.
import { useCallback, useEffect, useState } from 'react';
import { useStores } from '../../wiring/stores';
import { useStoreVersion } from '../../wiring/useStore';
import { defaultActionConfig, type ActionConfig, type ActionType } from '../../core/actions/catalog';
import { ACTION_INPUT_CLASS } from '../../core/actions/inputClass';
import { audioSliderRange, deriveStateBinding, getAudioTargetKind, isActionConfigComplete } from '../../core/actions/rules';
import type { ButtonFields } from '../../../protocol';
import type { Button } from '../../core/records/Button';
import { defaultChannel, type BackendChannel } from '../../core/services/backendChannel';
import type { CommandResult } from '../../core/services/ButtonService';
import { ActionConfigForm } from './ActionConfigForm';
import { ActionTypePicker } from './ActionTypePicker';
import { DraftNumberInput } from './DraftNumberInput';
import { useActionTest, type ActionTestRun } from './useActionTest';

export interface ActionTabOperations {
  /** Writes changes to the selected button (placement and library). */
  updateButton(changes: ButtonFields): void;
  /** Follows what a successful test asks for: `navigatePage`, `navigateRelative`. */
  applyResult(result: CommandResult): void;
}

export interface ButtonActionTabProps {
  button: Button;
  ops: ActionTabOperations;
  /** The link for the GitHub sign-in state; the shared one by default. */
  channel?: BackendChannel;
  /** Tests kept by the host, so their messages outlive the tab; the tab's own otherwise. */
  tests?: StateTests;
}

const SLIDER_SHAPES = new Set(['horizontal_slider', 'vertical_slider']);

function useGithubSignedIn(channel: BackendChannel): boolean {
  const [signedIn, setSignedIn] = useState(false);
  useEffect(() => {
    let alive = true;
    const apply = (status: unknown) => {
      const flag = (status as { authenticated?: unknown } | null)?.authenticated;
      if (alive && typeof flag === 'boolean') setSignedIn(flag);
    };
    channel.on('github:auth-status', apply);
    channel.sendCommand('github:status', {}).then(apply, () => undefined);
    return () => {
      alive = false;
      channel.off('github:auth-status', apply);
    };
  }, [channel]);
  return signedIn;
}

function TestMessageLine({ run }: { run: ActionTestRun }) {
  if (!run.result) return null;
  return (
    <p role="status" className={`text-xs ${run.result.success ? 'text-green-400' : 'text-red-400'}`}>
      {run.result.message}
    </p>
  );
}

function CompactTest({ run, label, onClick }: { run: ActionTestRun; label: string; onClick(): void }) {
  return (
    <button
      type="button"
      aria-label={label}
      disabled={run.testing}
      onClick={onClick}
      className="shrink-0 rounded bg-accent px-2 py-1.5 text-xs font-medium text-black hover:bg-accent-hover disabled:opacity-50"
    >
      {run.testing ? 'Testing...' : 'Test'}
    </button>
  );
}

function FullTest({ run, text, label, enabled, onClick }: { run: ActionTestRun; text: string; label: string; enabled: boolean; onClick(): void }) {
  return (
    <button
      type="button"
      aria-label={label}
      disabled={run.testing || !enabled}
      onClick={onClick}
      className="w-full rounded bg-accent px-3 py-2 text-sm font-medium text-black hover:bg-accent-hover disabled:cursor-not-allowed disabled:opacity-50"
    >
      {run.testing ? 'Testing...' : text}
    </button>
  );
}

function SliderRangeSection({ button, action, config, update }: { button: Button; action: string; config: ActionConfig; update(c: ButtonFields): void }) {
  const range = audioSliderRange(getAudioTargetKind(action, config));
  const min = button.sliderRange?.min ?? 0;
  const max = button.sliderRange?.max ?? 100;
  const bound = (which: 'min' | 'max') => (text: string) => {
    if (text.trim() === '') return;
    const value = Number(text);
    if (!Number.isFinite(value)) return;
    update({ sliderRange: which === 'min' ? { min: value, max } : { min, max: value } });
  };
  return (
    <section className="flex flex-col gap-2">
      <div className="flex items-center justify-between">
        <h4 className="text-xs font-semibold uppercase tracking-wider text-gray-400">Slider Range</h4>
        <button
          type="button"
          aria-label="Auto-populate slider range from integration defaults"
          disabled={!range}
          onClick={() => range && update({ sliderRange: { min: range.min, max: range.max }, sliderUnitLabel: range.unitLabel })}
          className="rounded border border-[#52525B] px-2 py-0.5 text-[11px] text-gray-200 hover:border-accent disabled:cursor-not-allowed disabled:opacity-40"
        >
          Auto
        </button>
      </div>
      <div className="grid grid-cols-3 gap-2">
        <label className="flex flex-col gap-1 text-[11px] text-gray-400">
          Min
          <DraftNumberInput aria-label="Slider minimum value" step="any" value={String(min)} onText={bound('min')} className={ACTION_INPUT_CLASS} />
        </label>
        <label className="flex flex-col gap-1 text-[11px] text-gray-400">
          Max
          <DraftNumberInput aria-label="Slider maximum value" step="any" value={String(max)} onText={bound('max')} className={ACTION_INPUT_CLASS} />
        </label>
        <label className="flex flex-col gap-1 text-[11px] text-gray-400">
          Unit
          <input
            aria-label="Slider unit label"
            maxLength={5}
            value={button.sliderUnitLabel ?? '%'}
            onChange={(e) => update({ sliderUnitLabel: e.target.value })}
            className={ACTION_INPUT_CLASS}
          />
        </label>
      </div>
    </section>
  );
}

export interface StateTests {
  a: ActionTestRun;
  b: ActionTestRun;
}

/**
 * The tests of state A and B, with their own flags and messages; a test's result
 * is followed. `owner` names the button they run for: with another button shown
 * its flags and messages are not.
 */
export function useStateTests(ops: Pick<ActionTabOperations, 'applyResult'>, owner?: string): StateTests {
  const { buttonStore } = useStores();
  const send = useCallback((a: string, c: ActionConfig) => buttonStore.testCommand(a, c), [buttonStore]);
  const { applyResult } = ops;
  const follow = useCallback((result: CommandResult) => applyResult(result), [applyResult]);
  return {
    a: useActionTest(send, follow, 'Command executed successfully', owner),
    b: useActionTest(send, follow, 'State B command executed', owner),
  };
}

export function ButtonActionTab({ button, ops, channel = defaultChannel, tests }: ButtonActionTabProps) {
  const { integrationStatusStore } = useStores();
  // Forms show the current connection states.
  useStoreVersion(integrationStatusStore);
  const githubAuthenticated = useGithubSignedIn(channel);

  const action = button.action ?? 'key_binding';
  const config = button.actionConfig;
  const toggle = button.toggleMode === true;
  const b = button.toggleButtonB ?? {};
  const bAction = b.action ?? 'key_binding';
  const bound = button.stateBinding != null;
  const binding = deriveStateBinding(action, config);

  const own = useStateTests(ops);
  const { a: testA, b: testB } = tests ?? own;

  const pickA = (type: ActionType) => {
    const fresh = defaultActionConfig(type);
    ops.updateButton({ action: type, actionConfig: fresh, ...(bound ? { stateBinding: deriveStateBinding(type, fresh) } : {}) });
  };
  const configureA = (next: ActionConfig) =>
    ops.updateButton({ actionConfig: next, ...(bound ? { stateBinding: deriveStateBinding(action, next) } : {}) });
  const pickB = (type: ActionType) => ops.updateButton({ toggleButtonB: { ...b, action: type, actionConfig: defaultActionConfig(type) } });
  const configureB = (next: ActionConfig) => ops.updateButton({ toggleButtonB: { ...b, actionConfig: next } });

  const runA = () => testA.run(button.action, button.actionConfig);
  const runB = () => testB.run(b.action, b.actionConfig);

  return (
    <div className="flex flex-col gap-3">
      {toggle && <h3 className="text-sm font-semibold text-gray-200">State A Action</h3>}
      <div className="flex flex-col gap-1">
        <span className="text-[11px] text-gray-400">Type</span>
        <ActionTypePicker value={action} onChange={pickA} label="Action type" />
      </div>
      <ActionConfigForm
        actionType={action}
        actionConfig={config}
        onChange={configureA}
        githubAuthenticated={githubAuthenticated}
        extraButton={action === 'key_binding' ? <CompactTest run={testA} label="Test State A action" onClick={runA} /> : undefined}
      />
      {SLIDER_SHAPES.has(String(button.shape)) && <SliderRangeSection button={button} action={action} config={config ?? {}} update={ops.updateButton} />}
      {action !== 'key_binding' && (
        <FullTest run={testA} text="Test Action" label="Test State A action" enabled={isActionConfigComplete(action, config)} onClick={runA} />
      )}
      <TestMessageLine run={testA} />
      {toggle && binding && (
        <label className="flex items-center gap-2 text-xs text-gray-300">
          <input
            type="checkbox"
            aria-label="Sync button toggle state with integration"
            checked={bound}
            onChange={(e) => ops.updateButton({ stateBinding: e.target.checked ? binding : null })}
          />
          <span>
            Sync with integration <span className="text-gray-500">(button reflects real-time state)</span>
          </span>
        </label>
      )}
      {toggle && (
        <>
          <hr className="border-[#3F3F46]" />
          <h3 className="text-sm font-semibold text-gray-200">State B Action</h3>
          <p className="text-[11px] text-gray-400">
            State B uses its own independent action — pick any type from the dropdown below (OBS, Spotify, Keyboard, etc.). State A fires on the
            first press, State B fires on the next press.
          </p>
          <div className="flex flex-col gap-1">
            <span className="text-[11px] text-gray-400">State B Type</span>
            <ActionTypePicker value={bAction} onChange={pickB} label="State B action type" />
          </div>
          <ActionConfigForm
            actionType={bAction}
            actionConfig={b.actionConfig}
            onChange={configureB}
            githubAuthenticated={githubAuthenticated}
            extraButton={bAction === 'key_binding' ? <CompactTest run={testB} label="Test State B action" onClick={runB} /> : undefined}
          />
          {bAction !== 'key_binding' && (
            <FullTest
              run={testB}
              text="Test State B Action"
              label="Test State B action"
              enabled={isActionConfigComplete(bAction, b.actionConfig)}
              onClick={runB}
            />
          )}
          <TestMessageLine run={testB} />
        </>
      )}
    </div>
  );
}
