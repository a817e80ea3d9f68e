// One step of the list: grip, number, icon and summary, and its four buttons.
// The row opens its editor below it; it is dragged by its head and takes drops
// on its whole height.
import { ArrowDown, ArrowUp, Copy, GripVertical, Trash2 } from 'lucide-react';
import type { DragEvent, ReactNode } from 'react';
import { stepSummary } from '../../../core/actions/macroSummary';
import { StepIcon } from './StepIcon';

export interface StepRowProps {
  index: number;
  count: number;
  step: unknown;
  open: boolean;
  dragged: boolean;
  dropTarget: boolean;
  onToggle(): void;
  onDuplicate(): void;
  onMove(by: -1 | 1): void;
  onDelete(): void;
  onDragStart(): void;
  onDragOver(): void;
  onDrop(): void;
  onDragEnd(): void;
  /** The open step's editor. */
  children?: ReactNode;
}

function SmallButton({ title, disabled, onClick, children }: { title: string; disabled?: boolean; onClick(): void; children: ReactNode }) {
  return (
    <button
      type="button"
      title={title}
      disabled={disabled}
      onClick={(e) => {
        e.stopPropagation();
        onClick();
      }}
      className="rounded p-1 text-gray-400 hover:bg-white/10 hover:text-white disabled:cursor-not-allowed disabled:opacity-30 disabled:hover:bg-transparent"
    >
      {children}
    </button>
  );
}

export function StepRow(props: StepRowProps) {
  const { index, count, step, open, dragged, dropTarget, children } = props;
  const type = step && typeof step === 'object' ? (step as { type?: unknown }).type : undefined;
  const summary = stepSummary(step);
  const over = (e: DragEvent) => {
    e.preventDefault();
    e.dataTransfer.dropEffect = 'move';
    props.onDragOver();
  };
  return (
    <li
      data-step-index={index}
      aria-label={`Step ${index + 1}: ${summary}`}
      onDragOver={over}
      onDrop={(e) => {
        e.preventDefault();
        props.onDrop();
      }}
      className={`rounded border ${dropTarget ? 'border-accent' : open ? 'border-[#52525B]' : 'border-[#3F3F46]'} bg-[#27272A] ${dragged ? 'opacity-50' : ''}`}
    >
      <div
        draggable
        onDragStart={(e) => {
          e.dataTransfer.effectAllowed = 'move';
          e.dataTransfer.setData('text/plain', String(index));
          props.onDragStart();
        }}
        onDragEnd={props.onDragEnd}
        onClick={props.onToggle}
        className="flex cursor-pointer items-center gap-1.5 px-1.5 py-1"
      >
        <GripVertical size={14} aria-hidden="true" className="shrink-0 cursor-grab text-gray-500" />
        <span className="w-4 shrink-0 text-right text-[10px] tabular-nums text-gray-500">{index + 1}</span>
        <StepIcon type={type} size={13} className="shrink-0 text-accent" />
        <button type="button" aria-expanded={open} className="flex min-w-0 flex-1 text-left text-xs text-gray-200" title={summary}>
          <span className="truncate">{summary}</span>
        </button>
        <span className="flex shrink-0 items-center">
          <SmallButton title="Duplicate step" onClick={props.onDuplicate}>
            <Copy size={12} aria-hidden="true" />
          </SmallButton>
          <SmallButton title="Move up" disabled={index === 0} onClick={() => props.onMove(-1)}>
            <ArrowUp size={12} aria-hidden="true" />
          </SmallButton>
          <SmallButton title="Move down" disabled={index === count - 1} onClick={() => props.onMove(1)}>
            <ArrowDown size={12} aria-hidden="true" />
          </SmallButton>
          <SmallButton title="Delete step" onClick={props.onDelete}>
            <Trash2 size={12} aria-hidden="true" />
          </SmallButton>
        </span>
      </div>
      {children && <div className="border-t border-[#3F3F46] p-2">{children}</div>}
    </li>
  );
}
