import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CanvasToolbar, type CanvasToolbarProps } from './CanvasToolbar';

afterEach(cleanup);

function setup(fields: Partial<CanvasToolbarProps>) {
  const props: CanvasToolbarProps = {
    page: { id: 'p', profileId: 'pr', layout: { rows: 4, columns: 6 }, aspectPreset: 'iphone-15', aspectRatio: 'vertical' },
    snapToGrid: true,
    showGrid: false,
    selectedCount: 0,
    onToggleSnap: vi.fn(),
    onToggleGrid: vi.fn(),
    onRemoveSelected: vi.fn(),
    onAddButton: vi.fn(),
    ...fields,
  };
  render(<CanvasToolbar {...props} />);
  return props;
}

describe('the canvas toolbar', () => {
  it('shows the switches, the page line and Add Button; Remove only with a selection', () => {
    const props = setup({});
    expect(screen.getByTitle('Snap to grid').getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByTitle('Show grid').getAttribute('aria-pressed')).toBe('false');
    expect(screen.getByText('6×4 • iPhone 15 — Portrait')).toBeTruthy();
    expect(screen.queryByRole('button', { name: /Remove/ })).toBeNull();
    fireEvent.click(screen.getByTitle('Show grid'));
    fireEvent.click(screen.getByRole('button', { name: 'Add Button' }));
    expect(props.onToggleGrid).toHaveBeenCalled();
    expect(props.onAddButton).toHaveBeenCalled();
  });

  it.each([
    [1, 'Remove button', 'Remove'],
    [3, 'Remove 3 buttons', 'Remove (3)'],
  ])('with %d selected offers %s', (n, label, text) => {
    const props = setup({ selectedCount: n });
    const remove = screen.getByRole('button', { name: label });
    expect(remove.textContent).toBe(text);
    fireEvent.click(remove);
    expect(props.onRemoveSelected).toHaveBeenCalled();
  });
});
