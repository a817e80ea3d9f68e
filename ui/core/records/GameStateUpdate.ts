export type { GameStateUpdate } from '../../../protocol';
