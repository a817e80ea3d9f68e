import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ActionTypePicker } from './ActionTypePicker';

afterEach(cleanup);

function Host({ initial, onChange }: { initial: string; onChange?: (t: string) => void }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <ActionTypePicker
        value={value}
        onChange={(t) => {
          setValue(t);
          onChange?.(t);
        }}
      />
      <p>outside</p>
    </>
  );
}

const openPicker = () => fireEvent.click(screen.getByRole('button', { name: 'Action type' }));
const options = () => screen.queryAllByRole('option').map((o) => o.textContent);

describe('the action type picker', () => {
  it('shows the current type, and "Select action..." for an unknown one', () => {
    render(<Host initial="no_such" />);
    expect(screen.getByRole('button', { name: 'Action type' }).textContent).toBe('Select action...');
    cleanup();
    render(<Host initial="obs_action" />);
    expect(screen.getByRole('button', { name: 'Action type' }).textContent).toBe('OBS Studio');
  });

  it('shows a pending type muted, refuses to pick it, and picks another type', () => {
    const onChange = vi.fn();
    render(<Host initial="youtube_action" onChange={onChange} />);
    const closed = screen.getByRole('button', { name: 'Action type' });
    expect(closed.textContent).toBe('YouTube (Pending)');
    expect(within(closed).getByText('YouTube (Pending)').className).toContain('text-gray-400');
    openPicker();
    expect(screen.getByPlaceholderText('Search actions...')).toBe(document.activeElement);
    fireEvent.click(screen.getByRole('option', { name: /Bluesky/ }));
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByRole('listbox')).toBeTruthy();
    fireEvent.click(screen.getByRole('option', { name: /Script/ }));
    expect(onChange).toHaveBeenCalledWith('script');
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(closed.textContent).toBe('Script');
  });

  it('filters as typed, says when nothing matches, and clears the query on close', () => {
    render(<Host initial="key_binding" />);
    openPicker();
    const search = screen.getByPlaceholderText('Search actions...');
    fireEvent.change(search, { target: { value: 'page' } });
    expect(options()).toEqual(['Navigate to Page', 'Next Page', 'Previous Page']);
    fireEvent.change(search, { target: { value: 'pending' } });
    expect(screen.getByText('No matches')).toBeTruthy();
    fireEvent.mouseDown(screen.getByText('outside'));
    expect(screen.queryByRole('listbox')).toBeNull();
    openPicker();
    fireEvent.keyDown(screen.getByPlaceholderText('Search actions...'), { key: 'Escape' });
    expect(screen.queryByRole('listbox')).toBeNull();
    openPicker();
    expect(screen.getByPlaceholderText('Search actions...')).toHaveProperty('value', '');
    expect(options()).toHaveLength(37);
  });

  it('keeps a collapsed group open while searching and closed again after', () => {
    render(<Host initial="key_binding" />);
    openPicker();
    fireEvent.click(screen.getByRole('button', { name: 'Navigation' }));
    expect(within(screen.getByRole('group', { name: 'Navigation' })).queryAllByRole('option')).toHaveLength(0);
    const search = screen.getByPlaceholderText('Search actions...');
    fireEvent.change(search, { target: { value: 'page' } });
    expect(options()).toEqual(['Navigate to Page', 'Next Page', 'Previous Page']);
    fireEvent.change(search, { target: { value: '' } });
    expect(within(screen.getByRole('group', { name: 'Navigation' })).queryAllByRole('option')).toHaveLength(0);
    expect(within(screen.getByRole('group', { name: 'Audio' })).getAllByRole('option')).toHaveLength(4);
  });
});
