import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Button } from '../../core/records/Button';
import type { Placement } from '../../core/records/Page';
import { deferred } from '../../test/fakeChannel';
import { buildStores, renderWithStores } from '../../test/renderWithStores';
import { ButtonEditorPanel } from './ButtonEditorPanel';

afterEach(cleanup);

const placement = (button: Partial<Button>): Placement => ({
  id: 'pl-1',
  button: { id: 'b1', name: 'Mute', displayName: true, ...button } as Button,
  position: { x: 12.34, y: 40 },
  size: { width: 20, height: 15 },
});

let showPlacement: (p: Placement) => void = () => {};

function open(p: Placement) {
  const built = buildStores();
  built.channel.answer('github:status', { success: true, authenticated: false });
  const ops = {
    updateButton: vi.fn(),
    updateGeometry: vi.fn(),
    removeSelection: vi.fn(),
    close: vi.fn(),
    applyResult: vi.fn(),
  };
  function Host() {
    const [shown, setShown] = useState(p);
    showPlacement = setShown;
    return <ButtonEditorPanel placement={shown} ops={ops} channel={built.channel} />;
  }
  const view = renderWithStores(<Host />, { with: built });
  return { ops, view, built };
}

describe('the button editor panel', () => {
  it('shows position and size with one decimal and sends the typed values, 0 or 1 when unreadable', () => {
    const { ops } = open(placement({}));
    expect((screen.getByLabelText('X %') as HTMLInputElement).value).toBe('12.3');
    fireEvent.change(screen.getByLabelText('Y %'), { target: { value: '55.5' } });
    expect(ops.updateGeometry).toHaveBeenLastCalledWith({ position: { x: 12.34, y: 55.5 } });
    fireEvent.change(screen.getByLabelText('X %'), { target: { value: '' } });
    expect(ops.updateGeometry).toHaveBeenLastCalledWith({ position: { x: 0, y: 40 } });
    fireEvent.change(screen.getByLabelText('H %'), { target: { value: '' } });
    expect(ops.updateGeometry).toHaveBeenLastCalledWith({ size: { width: 20, height: 1 } });
  });

  it('locks position and size from their captions', () => {
    const { ops } = open(placement({ xyLocked: true }));
    expect((screen.getByLabelText('X %') as HTMLInputElement).disabled).toBe(true);
    expect((screen.getByLabelText('Y %') as HTMLInputElement).disabled).toBe(true);
    expect((screen.getByLabelText('W %') as HTMLInputElement).disabled).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Unlock position' }));
    expect(ops.updateButton).toHaveBeenLastCalledWith({ xyLocked: false });
    fireEvent.click(screen.getByRole('button', { name: 'Lock size' }));
    expect(ops.updateButton).toHaveBeenLastCalledWith({ whLocked: true });
  });

  it('opens on "Look & Feel", keeps the open tab for the next placement, and closes or removes', () => {
    const { ops } = open(placement({}));
    const tab = (name: string) => screen.getByRole('tab', { name });
    expect(tab('Look & Feel').getAttribute('aria-selected')).toBe('true');
    fireEvent.click(tab('Action'));
    expect(screen.getByRole('button', { name: 'Action type' }).textContent).toBe('Keyboard Shortcut');
    act(() => showPlacement({ ...placement({ action: 'navigate_next' }), id: 'pl-2' }));
    expect(screen.getByRole('button', { name: 'Action type' }).textContent).toBe('Next Page');
    fireEvent.click(screen.getByRole('button', { name: 'Close button editor' }));
    expect(ops.close).toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Remove from page' }));
    expect(ops.removeSelection).toHaveBeenCalled();
  });

  it('keeps a test message across a switch of tab', async () => {
    const built = buildStores();
    built.channel.answer('command:test', { success: true, result: { navigatePage: 'p2' } });
    built.channel.answer('github:status', { success: false, error: 'no' });
    const ops = { updateButton: vi.fn(), updateGeometry: vi.fn(), removeSelection: vi.fn(), close: vi.fn(), applyResult: vi.fn() };
    renderWithStores(<ButtonEditorPanel placement={placement({ action: 'navigate_page', actionConfig: { targetPageId: 'p2' } })} ops={ops} channel={built.channel} />, {
      with: built,
    });
    fireEvent.click(screen.getByRole('tab', { name: 'Action' }));
    fireEvent.click(screen.getByRole('button', { name: 'Test State A action' }));
    await screen.findByText('Command executed successfully');
    expect(ops.applyResult).toHaveBeenCalledWith({ navigatePage: 'p2' });
    fireEvent.click(screen.getByRole('tab', { name: 'Look & Feel' }));
    fireEvent.click(screen.getByRole('tab', { name: 'Action' }));
    expect(screen.getByText('Command executed successfully')).toBeTruthy();
  });

  it('keeps a test and its result in the panel while another button is selected', async () => {
    const webhook = { action: 'webhook', actionConfig: { url: 'https://example.com/hook', method: 'POST' } };
    const { built } = open(placement(webhook));
    const answer = deferred<{ success: false; error: string }>();
    built.channel.answer('command:test', () => answer.promise);
    fireEvent.click(screen.getByRole('tab', { name: 'Action' }));
    const test = () => screen.getByRole('button', { name: 'Test State A action' }) as HTMLButtonElement;
    fireEvent.click(test());
    expect(test().textContent).toBe('Testing...');
    const other = { ...placement(webhook), id: 'pl-2' };
    // Another button is selected while the test runs, and its result arrives.
    act(() => showPlacement(other));
    expect([test().textContent, test().disabled]).toEqual(['Testing...', true]);
    await act(async () => answer.resolve({ success: false, error: 'This backend does not carry out "webhook" actions' }));
    expect(screen.getByRole('status').textContent).toBe('This backend does not carry out "webhook" actions');
    act(() => showPlacement(placement(webhook)));
    expect(screen.getByRole('status').textContent).toBe('This backend does not carry out "webhook" actions');
    // The next test replaces it, whichever button it runs for.
    built.channel.answer('command:test', { success: true });
    act(() => showPlacement(other));
    fireEvent.click(test());
    expect(await screen.findByText('Command executed successfully')).toBeTruthy();
    act(() => showPlacement(placement(webhook)));
    expect(screen.getByRole('status').textContent).toBe('Command executed successfully');
  });

  it('previews both states of a toggle button, state B from its own record', () => {
    open(placement({ toggleMode: true, toggleButtonB: { label: 'Unmute', color: '#CC3333' } }));
    expect(screen.getByRole('img', { name: 'State A preview' }).textContent).toBe('Mute');
    const b = screen.getByRole('img', { name: 'State B preview' });
    expect(b.textContent).toBe('Unmute');
    expect((within(b).getByText('Unmute').closest('[data-face]') as HTMLElement | null)?.style.background).toContain('rgb(204, 51, 51)');
  });

  it('draws nothing for a placement without a button', () => {
    const { view } = open({ ...placement({}), button: undefined as unknown as Button });
    expect(view.container.textContent).toBe('');
  });
});
