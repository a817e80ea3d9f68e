// The automatic reconnection's course for one integration: a few attempts, each
// raced against a timer, with a pause between them.

export const RETRY_ATTEMPTS = 3;
export const ATTEMPT_TIMEOUT_MS = 30000;
export const RETRY_DELAY_MS = 5000;

export type RetryOutcome = 'connected' | 'gave-up' | 'cancelled';

export interface RetryOptions {
  attempts?: number;
  attemptTimeoutMs?: number;
  retryDelayMs?: number;
  /** Checked before every attempt: the screen went away, so stop quietly. */
  cancelled?: () => boolean;
}

function wait(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/**
 * Tries `request` until an answer with `success` comes back, then hands it to
 * `onSuccess`. An answer without success, a failed request or the timer firing
 * first is a failed attempt; the request that lost the race runs on.
 */
export async function connectWithRetry<A extends { success?: boolean }>(
  request: () => Promise<A>,
  onSuccess: (ack: A) => void,
  options: RetryOptions = {},
): Promise<RetryOutcome> {
  const attempts = options.attempts ?? RETRY_ATTEMPTS;
  const timeoutMs = options.attemptTimeoutMs ?? ATTEMPT_TIMEOUT_MS;
  const delayMs = options.retryDelayMs ?? RETRY_DELAY_MS;
  const cancelled = options.cancelled ?? (() => false);

  for (let attempt = 1; attempt <= attempts; attempt++) {
    if (cancelled()) return 'cancelled';
    let timer: ReturnType<typeof setTimeout> | undefined;
    const timedOut = new Promise<null>((resolve) => {
      timer = setTimeout(() => resolve(null), timeoutMs);
    });
    const attemptDone = Promise.resolve()
      .then(() => (cancelled() ? null : request()))
      .catch(() => null);
    const answer = await Promise.race([attemptDone, timedOut]);
    clearTimeout(timer);
    if (cancelled()) return 'cancelled';
    if (answer?.success === true) {
      onSuccess(answer);
      return 'connected';
    }
    if (attempt < attempts) await wait(delayMs);
  }
  return cancelled() ? 'cancelled' : 'gave-up';
}
