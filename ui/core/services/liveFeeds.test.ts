import { describe, expect, it, vi } from 'vitest';
import { deferred, FakeChannel } from '../../test/fakeChannel';
import { MicStatePoller, type PollTimers } from './MicStatePoller';
import { statsFromPush, SystemStatsFeed } from './SystemStatsFeed';

describe('the system statistics feed', () => {
  it.each([
    [{ cpu: { load: 41.6 }, memory: { usedPercent: 70.2 }, gpu: [{ name: 'RTX', load: 12.5 }] }, { cpu: 42, memory: 70, gpuName: 'RTX', gpuLoad: 13 }],
    [{ cpu: {}, gpu: [] }, { cpu: 0, memory: 0, gpuName: '', gpuLoad: null }],
    [{ gpu: [{ name: 'iGPU' }] }, { cpu: 0, memory: 0, gpuName: 'iGPU', gpuLoad: null }],
    [{ gpu: [{ load: null }] }, { cpu: 0, memory: 0, gpuName: '', gpuLoad: null }],
  ])('reads %j', (push, snapshot) => {
    expect(statsFromPush(push)).toEqual(snapshot);
  });

  it('listens once, on first use, for good; hands every subscriber each snapshot', () => {
    const channel = new FakeChannel();
    const feed = new SystemStatsFeed(channel);
    expect(channel.listenerCount('system:stats')).toBe(0);

    const first = vi.fn();
    const leave = feed.subscribe(first);
    expect(first).toHaveBeenLastCalledWith({ cpu: 0, memory: 0, gpuName: '', gpuLoad: 0 });
    channel.push('system:stats', { cpu: { load: 10 }, memory: { usedPercent: 20 } });
    const second = vi.fn();
    feed.subscribe(second);
    expect(second).toHaveBeenLastCalledWith(expect.objectContaining({ cpu: 10, memory: 20 }));

    leave();
    channel.push('system:stats', undefined); // ignored
    channel.push('system:stats', { cpu: { load: 90 } });
    expect(first).toHaveBeenCalledTimes(2);
    expect(second).toHaveBeenLastCalledWith(expect.objectContaining({ cpu: 90, memory: 0 }));
    expect(feed.getSnapshot().cpu).toBe(90);
    expect(channel.listenerCount('system:stats')).toBe(1);
  });
});

class ManualTimers implements PollTimers {
  running: (() => void) | null = null;
  started = 0;
  setInterval(fn: () => void): unknown {
    this.started++;
    this.running = fn;
    return this.started;
  }
  clearInterval(): void {
    this.running = null;
  }
  tick(): void {
    this.running?.();
  }
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('the microphone poll', () => {
  it('asks at once and every interval while anyone listens, and stops with the last', async () => {
    const channel = new FakeChannel().answer('system:get-mic-state', { success: true, muted: true });
    const timers = new ManualTimers();
    const poller = new MicStatePoller(channel, timers);
    const seen: unknown[] = [];
    const a = poller.subscribe((m) => seen.push(m));
    const b = poller.subscribe(() => {});
    await settle();
    expect(channel.sent).toEqual([{ event: 'system:get-mic-state', payload: {} }]);
    expect(poller.getState()).toBe(true);
    timers.tick();
    await settle();
    expect(channel.sent).toHaveLength(2);
    a();
    expect(timers.running).not.toBeNull();
    b();
    expect(timers.running).toBeNull();
    expect(timers.started).toBe(1);
    expect(seen).toEqual([true]);
  });

  it.each([
    ['a refusal', { success: false, error: 'No microphone' }],
    ['a refusal without a text', { success: false }],
    ['no answer', undefined],
  ])('after %s the state is unknown, not live', async (_, ack) => {
    const channel = new FakeChannel().answer('system:get-mic-state', { success: true, muted: false });
    const timers = new ManualTimers();
    const poller = new MicStatePoller(channel, timers);
    poller.subscribe(() => {});
    await settle();
    expect(poller.getState()).toBe(false);
    if (ack) channel.answer('system:get-mic-state', ack);
    else channel.answer('system:get-mic-state', () => Promise.reject(new Error("Command 'system:get-mic-state' timed out")));
    timers.tick();
    await settle();
    expect(poller.getState()).toBeNull();
  });

  it('starts unknown, leaves the state alone for an answer without success, and sends no second request while one waits', async () => {
    const slow = deferred<{ muted: boolean }>();
    const channel = new FakeChannel().answer('system:get-mic-state', () => slow.promise);
    const timers = new ManualTimers();
    const poller = new MicStatePoller(channel, timers);
    expect(poller.getState()).toBeNull();
    poller.subscribe(() => {});
    timers.tick();
    timers.tick();
    expect(channel.sent).toHaveLength(1);
    slow.resolve({ muted: true });
    await settle();
    expect(poller.getState()).toBeNull();
  });
});
