// The screensaver settings as the page shows them while changes run: each change is
// shown at once and sent; a failure puts back what the backend last accepted. Changes
// may overlap (a card clicked while another change runs): a failure only rolls back
// when no newer change was started since, so a failed older change never undoes a
// newer one. The backend applies requests in the order they were sent, so the newest
// accepted change is what it holds.
import type { ScreensaverConfig } from '../../../protocol';

export const CONFIG_UPDATE_FALLBACK = 'Failed to update screensaver config';

export interface ScreensaverShown {
  config: ScreensaverConfig;
  saving: boolean;
  error: string | null;
}

export class ScreensaverChanges {
  private shown: ScreensaverConfig;
  private accepted: { config: ScreensaverConfig; seq: number };
  private started = 0;
  private pending = 0;
  private newestFailed = false;
  private error: string | null = null;

  constructor(
    loaded: ScreensaverConfig,
    private readonly send: (config: ScreensaverConfig) => Promise<unknown>,
    private readonly onChange: (state: ScreensaverShown) => void,
  ) {
    this.shown = loaded;
    this.accepted = { config: loaded, seq: 0 };
  }

  state(): ScreensaverShown {
    return { config: this.shown, saving: this.pending > 0, error: this.error };
  }

  clearError(): void {
    this.error = null;
    this.emit();
  }

  async change(next: ScreensaverConfig): Promise<void> {
    const seq = ++this.started;
    this.shown = { idleTimeoutMinutes: next.idleTimeoutMinutes, screensaverAssetId: next.screensaverAssetId };
    this.pending += 1;
    this.newestFailed = false;
    this.error = null;
    this.emit();
    try {
      await this.send(this.shown);
      if (seq > this.accepted.seq) this.accepted = { config: next, seq };
      // The newest change failed while this older one ran: the screen follows the backend.
      if (this.newestFailed && seq < this.started) this.shown = this.accepted.config;
    } catch (err) {
      this.error = (err instanceof Error && err.message) || CONFIG_UPDATE_FALLBACK;
      if (seq === this.started) {
        this.newestFailed = true;
        this.shown = this.accepted.config;
      }
    } finally {
      this.pending -= 1;
      this.emit();
    }
  }

  private emit(): void {
    this.onChange(this.state());
  }
}
