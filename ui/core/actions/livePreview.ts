// Audio sliders preview their value while they are dragged: the backend carries
// the configuration out once, without a button. Only the two audio types may be
// sent this way; everything else runs from a saved button.
import type { LivePreviewAction } from '../../../protocol';
import type { CommandChannel } from '../services/backendChannel';
import type { ActionConfig } from './catalog';

export const LIVE_PREVIEW_ACTIONS: readonly LivePreviewAction[] = Object.freeze(['set_audio_level', 'voicemeeter_action']);

export function isLivePreviewAction(action: string): action is LivePreviewAction {
  return (LIVE_PREVIEW_ACTIONS as readonly string[]).includes(action);
}

export const LIVE_PREVIEW_DELAY_MS = 50;

/**
 * One slider's preview: each change cancels the pending request and schedules
 * the new value, so a quick drag sends only its last value. Answers and
 * failures are ignored.
 */
export class LivePreview {
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly channel: CommandChannel,
    private readonly action: LivePreviewAction,
    private readonly delayMs = LIVE_PREVIEW_DELAY_MS,
  ) {}

  schedule(actionConfig: ActionConfig): void {
    this.cancel();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.channel.sendCommand('command:execute', { action: this.action, actionConfig }).catch(() => undefined);
    }, this.delayMs);
  }

  /** Drops a pending request; the form calls it when it goes away. */
  cancel(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
