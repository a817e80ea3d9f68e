/** A pushed game state; fields beyond `source` and `state` travel along. */
export interface GameStateUpdate {
  source: string;
  state?: Record<string, unknown>;
  [key: string]: unknown;
}
