import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Page, Placement } from '../core/records/Page';
import type { ButtonPanelEdits } from '../screens/editor/buttonPanelSlot';
import { SelectionGeometryPanel } from './PageEditorRoute';

const at = (id: string, x: number, width: number, button: Placement['button'] = { id: `lib-${id}`, name: id }): Placement => ({
  id,
  button,
  position: { x, y: 20 },
  size: { width, height: 10 },
});
const page: Page = { id: 'A', profileId: 'p1', name: 'A', buttons: [] };

function edits(): ButtonPanelEdits {
  return {
    updateButton: vi.fn(),
    updateSelectedButtons: vi.fn(),
    updatePlacementGeometry: vi.fn(),
    batchGeometry: vi.fn(),
    askRemoveSelection: vi.fn(),
    close: vi.fn(),
    applyResult: vi.fn(),
  };
}

afterEach(cleanup);

describe('the right panel without the action editor', () => {
  it("sends one button's typed position with the other coordinate kept, toggles its lock and asks before removing", () => {
    const e = edits();
    render(<SelectionGeometryPanel selected={[at('a', 10, 12, { id: 'lib-a', name: 'Scene', xyLocked: true })]} page={page} profileId="p1" edits={e} />);
    expect((screen.getByLabelText('X %') as HTMLInputElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('W %'), { target: { value: '150' } });
    expect(e.updatePlacementGeometry).toHaveBeenCalledWith({ size: { width: 100, height: 10 } });
    fireEvent.click(screen.getByRole('button', { name: 'Unlock position' }));
    expect(e.updateButton).toHaveBeenCalledWith('a', { xyLocked: false });
    fireEvent.click(screen.getByRole('button', { name: 'Remove from page' }));
    expect(e.askRemoveSelection).toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Close button editor' }));
    expect(e.close).toHaveBeenCalled();
  });

  it('shows what several buttons share, marks the rest mixed, and sends one coordinate for all', () => {
    const e = edits();
    render(<SelectionGeometryPanel selected={[at('a', 10, 12), at('b', 30, 12)]} page={page} profileId="p1" edits={e} />);
    expect(screen.getByRole('region', { name: 'Batch editor — 2 buttons selected' })).toBeTruthy();
    expect((screen.getByLabelText('Batch X %') as HTMLInputElement).placeholder).toBe('Mixed');
    expect((screen.getByLabelText('Batch W %') as HTMLInputElement).value).toBe('12.0');
    fireEvent.change(screen.getByLabelText('Batch X %'), { target: { value: 'abc' } });
    expect(e.batchGeometry).not.toHaveBeenCalled();
    fireEvent.change(screen.getByLabelText('Batch X %'), { target: { value: '40' } });
    expect(e.batchGeometry).toHaveBeenCalledWith({ position: { x: 40 } });
  });
});
