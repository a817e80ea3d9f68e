// The splash's clock: progress over three seconds, one message per quarter.

export const SPLASH_DURATION_MS = 3000;
export const SPLASH_HOLD_MS = 500;

export const SPLASH_MESSAGES = [
  'Initializing connection...',
  'Loading components...',
  'Preparing interface...',
  'Almost there...',
] as const;

export const SPLASH_QUOTES = [
  'The best way to predict the future is to invent it.',
  'Technology is best when it brings people together.',
  'Innovation distinguishes between a leader and a follower.',
  'Any sufficiently advanced technology is indistinguishable from magic.',
  "The advance of technology is based on making it fit in so that you don't really even notice it.",
  "It's not that we use technology, we live technology.",
] as const;

/** Progress in percent and the message shown, `elapsedMs` after the splash appeared. */
export function splashProgress(elapsedMs: number): { progress: number; message: string } {
  const progress = Math.min(100, (Math.max(0, elapsedMs) / SPLASH_DURATION_MS) * 100);
  const index = Math.min(Math.floor(progress / 25), SPLASH_MESSAGES.length - 1);
  return { progress, message: SPLASH_MESSAGES[index] };
}
