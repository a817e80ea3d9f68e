import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { connectWithRetry, type RetryOutcome } from './connectWithRetry';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

type Ack = { success?: boolean; error?: string };

/** Records when each attempt started, answering it as `answer` says. */
function attempts(answer: (n: number) => Promise<Ack>) {
  const startedAt: number[] = [];
  const request = () => {
    startedAt.push(Date.now());
    return answer(startedAt.length);
  };
  return { startedAt, request };
}

const never = () => new Promise<Ack>(() => {});

async function run(request: () => Promise<Ack>, onSuccess = vi.fn(), cancelled?: () => boolean) {
  let outcome: RetryOutcome | undefined;
  void connectWithRetry(request, onSuccess, { cancelled }).then((o) => (outcome = o));
  return { onSuccess, outcome: () => outcome };
}

describe('the automatic reconnection course', () => {
  it('makes three attempts 5 s apart when each is refused at once, then gives up', async () => {
    const start = Date.now();
    const { startedAt, request } = attempts(async () => ({ success: false, error: 'refused' }));
    const { onSuccess, outcome } = await run(request);
    await vi.advanceTimersByTimeAsync(9999);
    expect(startedAt.map((t) => t - start)).toEqual([0, 5000]);
    await vi.advanceTimersByTimeAsync(1);
    expect(startedAt.map((t) => t - start)).toEqual([0, 5000, 10000]);
    await vi.advanceTimersByTimeAsync(0);
    expect(outcome()).toBe('gave-up');
    expect(onSuccess).not.toHaveBeenCalled();
  });

  it('races every attempt against 30 s: requests that never answer cost 30 s each, then 5 s of waiting', async () => {
    const start = Date.now();
    const { startedAt, request } = attempts(never);
    const { outcome } = await run(request);
    await vi.advanceTimersByTimeAsync(34999);
    expect(startedAt.map((t) => t - start)).toEqual([0]);
    await vi.advanceTimersByTimeAsync(1);
    expect(startedAt.map((t) => t - start)).toEqual([0, 35000]);
    await vi.advanceTimersByTimeAsync(35000);
    expect(startedAt.map((t) => t - start)).toEqual([0, 35000, 70000]);
    await vi.advanceTimersByTimeAsync(29999);
    expect(outcome()).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(outcome()).toBe('gave-up');
    expect(startedAt).toHaveLength(3);
  });

  it('stops at the first answer with success and hands it over; failed requests count as failed attempts', async () => {
    const { startedAt, request } = attempts(async (n) => {
      if (n === 1) throw new Error('Command timed out');
      return { success: true, scenes: ['Main'] } as Ack;
    });
    const { onSuccess, outcome } = await run(request);
    await vi.advanceTimersByTimeAsync(5000);
    expect(outcome()).toBe('connected');
    expect(startedAt).toHaveLength(2);
    expect(onSuccess).toHaveBeenCalledExactlyOnceWith({ success: true, scenes: ['Main'] });
  });

  it('does not count an answer that came after its attempt lost the race', async () => {
    const start = Date.now();
    const { startedAt, request } = attempts((n) =>
      n === 1 ? new Promise<Ack>((resolve) => setTimeout(() => resolve({ success: true }), 31000)) : never(),
    );
    const { onSuccess, outcome } = await run(request);
    await vi.advanceTimersByTimeAsync(36000);
    expect(onSuccess).not.toHaveBeenCalled();
    expect(startedAt.map((t) => t - start)).toEqual([0, 35000]);
    expect(outcome()).toBeUndefined();
  });

  it('stops without giving up once it is cancelled', async () => {
    let closed = false;
    const { startedAt, request } = attempts(async () => ({ success: false }));
    const { outcome } = await run(request, vi.fn(), () => closed);
    await vi.advanceTimersByTimeAsync(1000);
    closed = true;
    await vi.advanceTimersByTimeAsync(20000);
    expect(startedAt).toHaveLength(1);
    expect(outcome()).toBe('cancelled');
  });
});
