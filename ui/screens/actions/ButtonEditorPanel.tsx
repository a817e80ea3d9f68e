// The page editor's right-hand panel for one selected placement: previews,
// position and size with their locks, and the "Look & Feel" and "Action" tabs.
// Every change goes to the editor's operations, which write placement and
// library button.
import { Brush, Lock, LockOpen, X, Zap } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { ACTION_INPUT_CLASS } from '../../core/actions/inputClass';
import type { Placement, Position, Size } from '../../core/records/Page';
import type { BackendChannel } from '../../core/services/backendChannel';
import { GEOMETRY_RANGES, panelGeometryEntry } from './batchValues';
import { ButtonActionTab, useStateTests, type ActionTabOperations } from './ButtonActionTab';
import { ButtonPreview } from '../../kit/canvas/ButtonPreview';
import { FailureBoundary } from '../../kit/FailureBoundary';
import { stateBPreview } from './buttonPreview';
import { DraftNumberInput } from './DraftNumberInput';

export interface ButtonEditorOperations extends ActionTabOperations {
  updateGeometry(changes: { position?: Position; size?: Size }): void;
  /** Asks to remove the selection (the editor confirms first). */
  removeSelection(): void;
  /** Empties the selection. */
  close(): void;
}

export interface ButtonEditorPanelProps {
  placement: Placement;
  ops: ButtonEditorOperations;
  /** The "Look & Feel" tab's editor for this button. */
  lookEditor?: ReactNode;
  channel?: BackendChannel;
}

type Tab = 'appearance' | 'action';

const TABS: { id: Tab; caption: string; icon: typeof Brush; tour: string }[] = [
  { id: 'appearance', caption: 'Look & Feel', icon: Brush, tour: 'editor-look-feel' },
  { id: 'action', caption: 'Action', icon: Zap, tour: 'editor-actions' },
];

function LockToggle({ locked, what, onToggle }: { locked: boolean; what: string; onToggle(): void }) {
  const Icon = locked ? Lock : LockOpen;
  return (
    <button
      type="button"
      aria-label={locked ? `Unlock ${what}` : `Lock ${what}`}
      aria-pressed={locked}
      onClick={onToggle}
      className={locked ? 'text-amber-400' : 'text-gray-500 hover:text-gray-300'}
    >
      <Icon size={11} aria-hidden="true" />
    </button>
  );
}

function GeometryField({
  caption,
  value,
  min,
  max,
  disabled,
  lock,
  onText,
}: {
  caption: string;
  value: number;
  min: number;
  max: number;
  disabled: boolean;
  lock?: ReactNode;
  onText(text: string): void;
}) {
  return (
    <div className="flex flex-col gap-1 text-[11px] text-gray-400">
      <span className="flex items-center gap-1">
        {caption}
        {lock}
      </span>
      <DraftNumberInput
        aria-label={caption}
        min={min}
        max={max}
        step={0.1}
        disabled={disabled}
        value={value.toFixed(1)}
        onText={onText}
        className={`${ACTION_INPUT_CLASS} disabled:opacity-50`}
      />
    </div>
  );
}

export function ButtonEditorPanel({ placement, ops, lookEditor, channel }: ButtonEditorPanelProps) {
  const [tab, setTab] = useState<Tab>('appearance');
  // The test messages belong to the panel: they outlive a switch of tab and of the selected placement.
  const tests = useStateTests(ops);
  const button = placement.button;
  if (!button) return null;
  const { position, size } = placement;
  const xyLocked = button.xyLocked === true;
  const whLocked = button.whLocked === true;

  return (
    <section data-tour="editor-button-panel" aria-label="Button Editor" className="flex min-h-0 flex-1 flex-col">
      <header className="flex items-center justify-between border-b border-edge-subtle px-4 py-3">
        <h2 className="text-sm font-semibold text-gray-200">Button Editor</h2>
        <button type="button" aria-label="Close button editor" onClick={ops.close} className="text-gray-400 hover:text-white">
          <X size={16} aria-hidden="true" />
        </button>
      </header>
      <div className="flex flex-1 flex-col gap-4 overflow-y-auto px-4 py-3">
        <FailureBoundary what="The preview" resetKey={button}>
          <div className="flex justify-center gap-4">
            {button.toggleMode ? (
              <>
                <ButtonPreview button={button} caption="State A" />
                <ButtonPreview button={stateBPreview(button)} caption="State B" />
              </>
            ) : (
              <ButtonPreview button={button} />
            )}
          </div>
        </FailureBoundary>
        {position && size && (
          <div className="grid grid-cols-2 gap-2">
            <GeometryField
              caption="X %"
              value={position.x}
              {...GEOMETRY_RANGES.x}
              disabled={xyLocked}
              lock={<LockToggle locked={xyLocked} what="position" onToggle={() => ops.updateButton({ xyLocked: !xyLocked })} />}
              onText={(t) => ops.updateGeometry({ position: { ...position, x: panelGeometryEntry('x', t) } })}
            />
            <GeometryField
              caption="Y %"
              value={position.y}
              {...GEOMETRY_RANGES.y}
              disabled={xyLocked}
              onText={(t) => ops.updateGeometry({ position: { ...position, y: panelGeometryEntry('y', t) } })}
            />
            <GeometryField
              caption="W %"
              value={size.width}
              {...GEOMETRY_RANGES.width}
              disabled={whLocked}
              lock={<LockToggle locked={whLocked} what="size" onToggle={() => ops.updateButton({ whLocked: !whLocked })} />}
              onText={(t) => ops.updateGeometry({ size: { ...size, width: panelGeometryEntry('width', t) } })}
            />
            <GeometryField
              caption="H %"
              value={size.height}
              {...GEOMETRY_RANGES.height}
              disabled={whLocked}
              onText={(t) => ops.updateGeometry({ size: { ...size, height: panelGeometryEntry('height', t) } })}
            />
          </div>
        )}
        <div role="tablist" aria-label="Button editor tabs" className="flex gap-1 border-b border-edge-subtle">
          {TABS.map(({ id, caption, icon: Icon, tour }) => (
            <button
              key={id}
              type="button"
              role="tab"
              data-tour={tour}
              aria-selected={tab === id}
              onClick={() => setTab(id)}
              className={`-mb-px flex items-center gap-1.5 border-b-2 px-3 py-1.5 text-xs font-medium ${
                tab === id ? 'border-amber-400 text-amber-400' : 'border-transparent text-gray-400 hover:text-gray-200'
              }`}
            >
              <Icon size={13} aria-hidden="true" />
              {caption}
            </button>
          ))}
        </div>
        <div role="tabpanel" aria-label={tab === 'action' ? 'Action' : 'Look & Feel'}>
          <FailureBoundary key={tab} what={tab === 'action' ? 'The action settings' : 'The look editor'} resetKey={button}>
            {tab === 'action' ? (
              // Drawn anew for another button: a form's view state (a recording, say) belongs to one.
              <ButtonActionTab key={placement.id} button={button} ops={ops} channel={channel} tests={tests} />
            ) : (
              (lookEditor ?? <p className="text-xs italic text-gray-400">Editing the button's look is not available in this version yet.</p>)
            )}
          </FailureBoundary>
        </div>
      </div>
      <footer className="border-t border-edge-subtle px-4 py-3">
        <button
          type="button"
          onClick={ops.removeSelection}
          className="w-full rounded border border-red-500/50 bg-red-500/10 px-3 py-2 text-sm font-medium text-red-400 hover:bg-red-500/20"
        >
          Remove from page
        </button>
      </footer>
    </section>
  );
}
