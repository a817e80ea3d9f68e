import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FailureBoundary, failureMessage } from './FailureBoundary';

interface Item {
  id: string;
  name: unknown;
}

// Draws a record's name as a child, the way a card does: a name that is not text breaks it.
function NameCard({ item }: { item: Item }) {
  if (typeof item.name !== 'string') throw new Error(`Objects are not valid as a React child (${item.id})`);
  return <p>{item.name}</p>;
}

function List({ items }: { items: Item[] }) {
  return (
    <>
      {items.map((item) => (
        <FailureBoundary key={item.id} what="This profile" resetKey={item}>
          <NameCard item={item} />
        </FailureBoundary>
      ))}
    </>
  );
}

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('a part that fails to draw', () => {
  it('shows what failed in its own place while the others draw, and logs it', () => {
    render(<List items={[{ id: 'a', name: 'Stream' }, { id: 'b', name: { en: 'Games' } }, { id: 'c', name: 'Music' }]} />);
    expect(screen.getByText('Stream')).toBeTruthy();
    expect(screen.getByText('Music')).toBeTruthy();
    const failure = screen.getByRole('alert');
    expect(failure.textContent).toContain('This profile could not be shown.');
    expect(failure.textContent).toContain('Objects are not valid as a React child (b)');
    expect(console.error).toHaveBeenCalledWith('Error drawing this profile:', expect.any(Error), expect.any(String));
  });

  it('draws again once its record is replaced, and not before', () => {
    const { rerender } = render(<List items={[{ id: 'b', name: 5 }]} />);
    expect(screen.getByRole('alert')).toBeTruthy();
    rerender(<List items={[{ id: 'b', name: 6 }]} />);
    expect(screen.getByRole('alert')).toBeTruthy();
    rerender(<List items={[{ id: 'b', name: 'Mended' }]} />);
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('Mended')).toBeTruthy();
  });

  it.each<[string, unknown, string]>([
    ['its own text', new Error('Objects are not valid as a React child (b)'), 'Objects are not valid as a React child (b)'],
    [
      "a built UI's code for a value of another kind as a child",
      new Error('Minified React error #31; visit https://react.dev/errors/31?args[]=object%20with%20keys%20%7Bx%7D for the full message'),
      'A field of its record holds a value of another kind (an object or a list where text belongs).',
    ],
    ["a built UI's other codes", new Error('Minified React error #185; visit https://react.dev/errors/185 for the full message'), 'An unexpected error occurred.'],
    ['a thrown text', 'broken', 'An unexpected error occurred.'],
    ['an error without text', new Error(''), 'An unexpected error occurred.'],
  ])('says what failed readably for %s', (_, error, shown) => {
    expect(failureMessage(error)).toBe(shown);
  });

  it('gives its own fallback the failure, which can draw the part again', () => {
    let fail = true;
    function Flaky() {
      if (fail) throw new Error('not yet');
      return <p>drawn</p>;
    }
    render(
      <FailureBoundary
        what="The canvas"
        fallback={({ what, message, retry }) => (
          <button type="button" onClick={retry}>
            {what}: {message}
          </button>
        )}
      >
        <Flaky />
      </FailureBoundary>,
    );
    fail = false;
    fireEvent.click(screen.getByRole('button', { name: 'The canvas: not yet' }));
    expect(screen.getByText('drawn')).toBeTruthy();
  });
});
