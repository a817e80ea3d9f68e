import { afterEach, describe, expect, it, vi } from 'vitest';
import { FakeChannel } from '../../test/fakeChannel';
import { LivePreview } from './livePreview';

afterEach(() => vi.useRealTimers());

describe('live preview of an audio slider', () => {
  it('sends only the last value of a quick drag, 50 ms after it', async () => {
    vi.useFakeTimers();
    const channel = new FakeChannel().answer('command:execute', { success: false, error: 'VoiceMeeter is not connected' });
    const preview = new LivePreview(channel, 'voicemeeter_action');
    for (const gain of [-10, -5, 0]) {
      preview.schedule({ vmCommand: 'set_gain', gain });
      await vi.advanceTimersByTimeAsync(20);
    }
    expect(channel.sent).toEqual([]);
    await vi.advanceTimersByTimeAsync(30);
    expect(channel.sent).toEqual([{ event: 'command:execute', payload: { action: 'voicemeeter_action', actionConfig: { vmCommand: 'set_gain', gain: 0 } } }]);
  });

  it('sends nothing once cancelled', async () => {
    vi.useFakeTimers();
    const channel = new FakeChannel();
    const preview = new LivePreview(channel, 'set_audio_level');
    preview.schedule({ value: 0.3 });
    preview.cancel();
    await vi.advanceTimersByTimeAsync(100);
    expect(channel.sent).toEqual([]);
  });
});
