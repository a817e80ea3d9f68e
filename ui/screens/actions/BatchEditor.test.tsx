import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Button } from '../../core/records/Button';
import type { Placement } from '../../core/records/Page';
import { BatchEditor, type BatchLookEditorProps } from './BatchEditor';

afterEach(cleanup);

const place = (id: string, color: string, x = 10): Placement => ({
  id,
  button: { id: `lib-${id}`, name: id, color } as Button,
  position: { x, y: 20 },
  size: { width: 10, height: 10 },
});

function LookProbe({ data, mixed, update, updateBackground }: BatchLookEditorProps) {
  return (
    <div>
      <output aria-label="colour">{`${String(data.color)}${mixed.has('color') ? ' (Mixed)' : ''}`}</output>
      <button type="button" onClick={() => update('color', '#CCCCCC')}>set colour</button>
      <button type="button" onClick={() => update({ color: '#DDDDDD', textColor: '#000000' })}>set two</button>
      <button type="button" onClick={() => updateBackground({ type: 'color', value: '#111111' })}>set background</button>
    </div>
  );
}

function setup(placements: Placement[]) {
  const ops = { batchUpdate: vi.fn(), batchGeometry: vi.fn(), close: vi.fn() };
  const view = render(<BatchEditor placements={placements} ops={ops} renderLookEditor={(p) => <LookProbe {...p} />} />);
  const rerender = (next: Placement[]) => view.rerender(<BatchEditor placements={next} ops={ops} renderLookEditor={(p) => <LookProbe {...p} />} />);
  return { ops, rerender };
}

const colour = () => screen.getByLabelText('colour').textContent;

describe('the batch editor', () => {
  it('shows a colour that differs as mixed, then the colour set for all, until all hold it', () => {
    const three = [place('1', '#AAAAAA'), place('2', '#AAAAAA'), place('3', '#BBBBBB')];
    const { ops, rerender } = setup(three);
    expect(screen.getByRole('region', { name: 'Batch editor — 3 buttons selected' })).toBeTruthy();
    expect(colour()).toBe('undefined (Mixed)');
    fireEvent.click(screen.getByRole('button', { name: 'set colour' }));
    expect(ops.batchUpdate).toHaveBeenCalledWith({ color: '#CCCCCC' });
    expect(colour()).toBe('#CCCCCC');
    // Two of three written: still the edited value.
    rerender([place('1', '#CCCCCC'), place('2', '#CCCCCC'), place('3', '#BBBBBB')]);
    expect(colour()).toBe('#CCCCCC');
    // All hold it: the edit is done, so a later change elsewhere shows as it is.
    rerender(three.map((p) => place(p.id, '#CCCCCC')));
    expect(colour()).toBe('#CCCCCC');
    rerender([place('1', '#CCCCCC'), place('2', '#CCCCCC'), place('3', '#EEEEEE')]);
    expect(colour()).toBe('undefined (Mixed)');
  });

  it('forgets its edits when the selection changes, and sends backgrounds without keeping them', () => {
    const { ops, rerender } = setup([place('1', '#AAAAAA'), place('2', '#BBBBBB')]);
    fireEvent.click(screen.getByRole('button', { name: 'set two' }));
    expect(ops.batchUpdate).toHaveBeenLastCalledWith({ color: '#DDDDDD', textColor: '#000000' });
    expect(colour()).toBe('#DDDDDD');
    rerender([place('1', '#AAAAAA'), place('2', '#BBBBBB'), place('3', '#AAAAAA')]);
    expect(colour()).toBe('undefined (Mixed)');
    fireEvent.click(screen.getByRole('button', { name: 'set background' }));
    expect(ops.batchUpdate).toHaveBeenLastCalledWith({ background: { type: 'color', value: '#111111' } });
    expect(colour()).toBe('undefined (Mixed)');
  });

  it('shows common geometry, mixed geometry empty, and sends entries within range', () => {
    const { ops } = setup([place('1', '#A', 10), place('2', '#A', 30)]);
    const x = screen.getByLabelText('Batch X %') as HTMLInputElement;
    expect(x.value).toBe('');
    expect(x.placeholder).toBe('Mixed');
    expect((screen.getByLabelText('Batch Y %') as HTMLInputElement).value).toBe('20.0');
    fireEvent.change(screen.getByLabelText('Batch W %'), { target: { value: '150' } });
    expect(ops.batchGeometry).toHaveBeenLastCalledWith({ size: { width: 100 } });
    fireEvent.change(x, { target: { value: '42.5' } });
    expect(ops.batchGeometry).toHaveBeenLastCalledWith({ position: { x: 42.5 } });
    fireEvent.change(x, { target: { value: '' } });
    expect(ops.batchGeometry).toHaveBeenCalledTimes(2);
    fireEvent.click(screen.getByRole('button', { name: 'Close batch editor' }));
    expect(ops.close).toHaveBeenCalled();
  });
});
