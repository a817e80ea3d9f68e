// A macro's steps: listed with a line each, added from the step catalogue,
// duplicated, moved, dragged, deleted and edited one at a time, its delays
// changed at once, and keystrokes recorded live with their timing. Every
// operation reports the complete new list.
import { Circle, Plus } from 'lucide-react';
import { useCallback, useRef, useState } from 'react';
import {
  addStep,
  deleteStep,
  dropStep,
  duplicateStep,
  durationEntry,
  moveStep,
  randomizeAllDelays,
  removeAllDelays,
  replaceStep,
  setAllDelays,
  type MacroEdit,
} from '../../../core/actions/macroEdits';
import { readSteps, stepTypeOf, type MacroStep } from '../../../core/actions/macroSteps';
import { counted, countOf, estimatedRunTime, formatRunTime } from '../../../core/actions/macroSummary';
import type { ActionFormProps } from '../forms/formProps';
import { AddStepList } from './AddStepList';
import { DelayTools, INITIAL_BULK_VALUES, type BulkForm, type BulkValues } from './DelayTools';
import { StepEditor } from './StepEditor';
import { StepRow } from './StepRow';
import { useMacroRecording } from './useMacroRecording';

export interface MacroEditorProps {
  steps: readonly unknown[];
  onChange(steps: unknown[]): void;
}

interface Drag {
  from: number | null;
  over: number | null;
}

const NO_DRAG: Drag = { from: null, over: null };

function RecordingBanner({ captured, onStop }: { captured: number; onStop(): void }) {
  return (
    <div role="status" className="flex flex-wrap items-center gap-2 rounded border border-red-500/50 bg-red-500/10 px-2 py-1.5">
      <span className="h-2 w-2 shrink-0 animate-pulse rounded-full bg-red-500" aria-hidden="true" />
      <span className="flex-1 text-xs text-red-200">
        Recording — {captured} {captured === 1 ? 'key' : 'keys'} captured
      </span>
      <button type="button" onClick={onStop} className="rounded bg-red-600 px-2 py-0.5 text-[11px] font-medium text-white hover:bg-red-500">
        Stop
      </button>
      <span className="text-[10px] text-red-300/80">Esc to stop</span>
    </div>
  );
}

export function MacroEditor({ steps, onChange }: MacroEditorProps) {
  const [open, setOpen] = useState<number | null>(null);
  const [adding, setAdding] = useState(false);
  const [bulk, setBulk] = useState<BulkForm>('none');
  const [bulkValues, setBulkValues] = useState<BulkValues>(INITIAL_BULK_VALUES);
  const [drag, setDrag] = useState<Drag>(NO_DRAG);
  const recording = useMacroRecording(onChange);
  const addButton = useRef<HTMLButtonElement>(null);

  // While a recording runs its list is the latest: keys may have come since the last draw.
  const shown = recording.current(steps);
  const commit = (next: unknown[]) => {
    recording.edited(next);
    onChange(next);
  };
  const apply = (edit: MacroEdit) => {
    commit(edit.steps);
    setOpen(edit.open);
  };
  const closeAdding = useCallback(() => setAdding(false), []);

  const delays = countOf(shown, 'delay');
  const estimate = formatRunTime(estimatedRunTime(shown));
  const applyFixed = () => {
    commit(setAllDelays(shown, durationEntry(bulkValues.fixed.value), bulkValues.fixed.unit));
    setBulk('none');
  };
  const applyRandom = () => {
    const { min, max, unit } = bulkValues.random;
    commit(randomizeAllDelays(shown, durationEntry(min), durationEntry(max), unit));
    setBulk('none');
  };
  const removeDelays = () => {
    commit(removeAllDelays(shown));
    setOpen(null);
    setBulk('none');
  };
  const startRecording = () => {
    setAdding(false);
    recording.start(shown);
  };

  return (
    <div className="flex flex-col gap-2">
      {shown.length > 0 && (
        <div className="flex items-center gap-2 text-[11px] text-gray-400">
          <span className="flex-1">
            {[counted(shown.length, 'step'), counted(countOf(shown, 'keystroke'), 'keystroke'), estimate].filter(Boolean).join(' · ')}
          </span>
          <button type="button" title="Collapse all" onClick={() => setOpen(null)} className="text-[11px] text-gray-300 hover:text-white">
            Collapse
          </button>
        </div>
      )}
      {delays > 0 && (
        <DelayTools
          delays={delays}
          form={bulk}
          values={bulkValues}
          onForm={setBulk}
          onValues={setBulkValues}
          onApplyFixed={applyFixed}
          onApplyRandom={applyRandom}
          onRemoveAll={removeDelays}
        />
      )}
      {recording.recording && <RecordingBanner captured={recording.captured} onStop={recording.stop} />}
      {shown.length === 0 && !recording.recording && (
        <div className="rounded border border-dashed border-[#3F3F46] px-3 py-3 text-center">
          <p className="text-xs text-gray-300">No steps yet.</p>
          <p className="mt-1 text-[11px] text-gray-500">
            Click <strong>Record Macro</strong> to capture keystrokes with timing, or <strong>Add Step</strong> to build manually.
          </p>
        </div>
      )}
      {shown.length > 0 && (
        <ol aria-label="Macro steps" className="flex flex-col gap-1">
          {shown.map((step, i) => {
            const type = stepTypeOf(step);
            const isOpen = open === i;
            return (
              <StepRow
                key={i}
                index={i}
                count={shown.length}
                step={step}
                open={isOpen}
                dragged={drag.from === i}
                dropTarget={drag.from !== null && drag.from !== i && drag.over === i}
                onToggle={() => setOpen(isOpen ? null : i)}
                onDuplicate={() => apply(duplicateStep(shown, open, i))}
                onMove={(by) => apply(moveStep(shown, open, i, by))}
                onDelete={() => apply(deleteStep(shown, open, i))}
                onDragStart={() => setDrag({ from: i, over: null })}
                onDragOver={() => setDrag((d) => (d.from === null || d.over === i ? d : { ...d, over: i }))}
                onDrop={() => {
                  if (drag.from !== null && drag.from !== i) apply(dropStep(shown, open, drag.from, i));
                  setDrag(NO_DRAG);
                }}
                onDragEnd={() => setDrag(NO_DRAG)}
              >
                {isOpen && type && <StepEditor type={type} step={step as MacroStep} onChange={(next) => commit(replaceStep(shown, i, next))} />}
              </StepRow>
            );
          })}
        </ol>
      )}
      <div className="flex gap-2">
        <button
          ref={addButton}
          type="button"
          aria-expanded={adding}
          onClick={() => setAdding((a) => !a)}
          className="flex flex-1 items-center justify-center gap-1.5 rounded border border-dashed border-[#52525B] px-2 py-1.5 text-xs text-gray-200 hover:border-accent"
        >
          <Plus size={14} aria-hidden="true" />
          Add Step
        </button>
        <button
          type="button"
          title={recording.recording ? 'Stop recording' : 'Record macro — captures keystrokes with timing'}
          aria-pressed={recording.recording}
          onClick={recording.recording ? recording.stop : startRecording}
          className={`flex flex-1 items-center justify-center gap-1.5 rounded px-2 py-1.5 text-xs font-medium ${
            recording.recording ? 'bg-red-600 text-white hover:bg-red-500' : 'border border-red-500/60 text-red-300 hover:border-red-400'
          }`}
        >
          <Circle size={12} aria-hidden="true" className={recording.recording ? 'fill-current' : ''} />
          {recording.recording ? 'Stop' : 'Record Macro'}
        </button>
      </div>
      {adding && (
        <AddStepList
          opener={addButton}
          onClose={closeAdding}
          onPick={(type) => {
            apply(addStep(shown, type));
            setAdding(false);
          }}
        />
      )}
      {shown.length > 0 && (
        <button
          type="button"
          onClick={() => {
            commit([]);
            setOpen(null);
          }}
          className="self-start text-[11px] text-gray-500 hover:text-red-300"
        >
          Clear all steps
        </button>
      )}
    </div>
  );
}

/** The form of a macro button: its steps (none when missing) and nothing else. */
export function MacroForm({ config, onChange }: ActionFormProps) {
  const report = useCallback((steps: unknown[]) => onChange({ steps }), [onChange]);
  return <MacroEditor steps={readSteps(config.steps)} onChange={report} />;
}
