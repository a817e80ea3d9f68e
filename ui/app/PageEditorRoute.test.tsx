import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Page, Placement } from '../core/records/Page';
import type { ButtonPanelEdits } from '../screens/editor/buttonPanelSlot';
import { buildStores, renderWithStores } from '../test/renderWithStores';
import { EditorButtonPanels } from './PageEditorRoute';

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

describe("the page editor's right panel", () => {
  it("edits one placement's button, geometry and action through the editor's operations", async () => {
    const e = edits();
    const built = buildStores();
    built.channel.answer('command:test', { success: true, result: { navigateRelative: 'next' } });
    renderWithStores(
      <EditorButtonPanels selected={[at('a', 10, 12, { id: 'lib-a', name: 'Scene', xyLocked: true, action: 'navigate_next', actionConfig: {} })]} page={page} profileId="p1" edits={e} />,
      { with: built },
    );
    expect((screen.getByLabelText('X %') as HTMLInputElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('W %'), { target: { value: '30' } });
    expect(e.updatePlacementGeometry).toHaveBeenCalledWith({ size: { width: 30, height: 10 } });
    fireEvent.click(screen.getByRole('button', { name: 'Unlock position' }));
    expect(e.updateButton).toHaveBeenCalledWith('a', { xyLocked: false });
    fireEvent.click(screen.getByRole('tab', { name: 'Action' }));
    fireEvent.click(screen.getByRole('button', { name: 'Test State A action' }));
    await screen.findByText('Command executed successfully');
    expect(e.applyResult).toHaveBeenCalledWith({ navigateRelative: 'next' });
    fireEvent.click(screen.getByRole('button', { name: 'Remove from page' }));
    expect(e.askRemoveSelection).toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Close button editor' }));
    expect(e.close).toHaveBeenCalled();
  });

  it('edits several placements together in the batch editor', () => {
    const e = edits();
    renderWithStores(<EditorButtonPanels selected={[at('a', 10, 12), at('b', 30, 12)]} page={page} profileId="p1" edits={e} />);
    expect(screen.getByRole('region', { name: 'Batch editor — 2 buttons selected' })).toBeTruthy();
    expect((screen.getByLabelText('Batch X %') as HTMLInputElement).placeholder).toBe('Mixed');
    expect((screen.getByLabelText('Batch W %') as HTMLInputElement).value).toBe('12.0');
    fireEvent.change(screen.getByLabelText('Batch X %'), { target: { value: '40' } });
    expect(e.batchGeometry).toHaveBeenCalledWith({ position: { x: 40 } });
    fireEvent.click(screen.getByRole('button', { name: 'Close batch editor' }));
    expect(e.close).toHaveBeenCalled();
  });
});
