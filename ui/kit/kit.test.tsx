import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ConfirmVariant } from './ConfirmDialog';
import { Modal } from './Modal';
import { SplashScreen } from './SplashScreen';
import { SPLASH_QUOTES } from './splashTiming';
import { StatusDot } from './StatusDot';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('SplashScreen', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance'] });
  });

  it('fills over 3 s, says "Almost there..." from 2250 ms and is done half a second after', () => {
    const done = vi.fn();
    render(<SplashScreen onLoadComplete={done} />);
    expect(SPLASH_QUOTES.filter((q) => screen.queryByText(`“${q}”`))).toHaveLength(1);
    act(() => void vi.advanceTimersByTime(2200));
    expect(screen.getByText('Preparing interface...')).toBeTruthy();
    act(() => void vi.advanceTimersByTime(100));
    expect(screen.getByText('Almost there...')).toBeTruthy();
    act(() => void vi.advanceTimersByTime(1150));
    expect(screen.getByRole('progressbar').getAttribute('aria-valuenow')).toBe('100');
    expect(done).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(100));
    expect(done).toHaveBeenCalledTimes(1);
    act(() => void vi.advanceTimersByTime(5000));
    expect(done).toHaveBeenCalledTimes(1);
  });
});

describe('Modal', () => {
  function Page() {
    const [open, setOpen] = useState(true);
    return (
      <>
        <button onClick={() => setOpen(true)}>open</button>
        <Modal isOpen={open} onClose={() => setOpen(false)} title="Edit">
          <p>inside</p>
        </Modal>
      </>
    );
  }

  it.each([
    ['Escape', () => fireEvent.keyDown(document, { key: 'Escape' })],
    ['the close button', () => fireEvent.click(screen.getByRole('button', { name: 'Close' }))],
    ['a click on the backdrop', () => fireEvent.mouseDown(screen.getByRole('dialog').parentElement!)],
  ])('locks page scrolling while open and releases it when closed by %s', (_name, close) => {
    document.body.style.overflow = 'auto';
    render(<Page />);
    expect(document.body.style.overflow).toBe('hidden');
    act(close);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.body.style.overflow).toBe('auto');
  });

  it('stays open on a click inside the panel', () => {
    render(<Page />);
    fireEvent.mouseDown(screen.getByText('inside'));
    expect(screen.getByRole('dialog', { name: 'Edit' })).toBeTruthy();
  });
});

describe('ConfirmDialog', () => {
  // The tones keep one audio context per run: each case loads the dialog afresh.
  let ConfirmDialog: typeof import('./ConfirmDialog').ConfirmDialog;
  beforeEach(async () => {
    vi.resetModules();
    ({ ConfirmDialog } = await import('./ConfirmDialog'));
  });

  // Counts the oscillators the tones start, by their first frequency.
  function fakeAudio() {
    const started: number[] = [];
    class FakeAudioContext {
      currentTime = 0;
      destination = {};
      createOscillator() {
        let frequency = 0;
        return {
          type: '',
          frequency: { setValueAtTime: (f: number) => (frequency = f), exponentialRampToValueAtTime: () => {} },
          connect: () => {},
          start: () => started.push(frequency),
          stop: () => {},
        };
      }
      createGain() {
        return { gain: { setValueAtTime: () => {}, exponentialRampToValueAtTime: () => {} }, connect: () => {} };
      }
    }
    vi.stubGlobal('AudioContext', FakeAudioContext);
    return started;
  }

  function Harness({ variant, onConfirm }: { variant: ConfirmVariant; onConfirm: () => void }) {
    return <ConfirmDialog isOpen variant={variant} title="Delete page?" message="Gone for good." onConfirm={onConfirm} onCancel={() => {}} />;
  }

  it.each([
    ['danger', [380, 340, 440, 440]],
    ['warning', [380, 340]],
  ] as const)('a "%s" dialog opening and confirmed twice plays %j', async (variant, tones) => {
    const started = fakeAudio();
    const confirm = vi.fn();
    render(<Harness variant={variant} onConfirm={confirm} />);
    const button = screen.getByRole('button', { name: 'Delete' });
    await userEvent.click(button);
    await userEvent.click(button);
    expect(confirm).toHaveBeenCalledTimes(2);
    expect(started).toEqual(tones);
  });

  it('focuses the confirm button after 50 ms and cancels on Escape or the backdrop', () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const cancel = vi.fn();
    render(<ConfirmDialog isOpen message="Sure?" confirmLabel="Remove" onConfirm={() => {}} onCancel={cancel} />);
    expect(document.activeElement).not.toBe(screen.getByRole('button', { name: 'Remove' }));
    act(() => void vi.advanceTimersByTime(50));
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Remove' }));
    fireEvent.keyDown(document, { key: 'Escape' });
    fireEvent.mouseDown(screen.getByRole('alertdialog').parentElement!);
    expect(cancel).toHaveBeenCalledTimes(2);
    expect(screen.getByRole('alertdialog', { name: 'Confirm' })).toBeTruthy();
  });

  it('plays nothing and survives when there is no audio', async () => {
    vi.stubGlobal('AudioContext', undefined);
    const confirm = vi.fn();
    render(<Harness variant="danger" onConfirm={confirm} />);
    await userEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(confirm).toHaveBeenCalled();
  });
});

describe('StatusDot', () => {
  it.each([
    ['connected', 'rgb(34, 197, 94)'],
    ['connecting', 'var(--accent)'],
    ['disconnected', 'rgb(239, 68, 68)'],
    [undefined, 'rgb(239, 68, 68)'],
  ] as const)('%s is drawn in %s', (status, colour) => {
    const { container } = render(<StatusDot status={status} />);
    expect((container.querySelector('.pulse-dot') as HTMLElement).style.backgroundColor).toBe(colour);
  });
});
