import type { GameStateUpdate } from '../records/GameStateUpdate';
import { defaultChannel, type PushChannel } from '../services/backendChannel';
import { StoreBase } from './StoreBase';

export class GameStateStore extends StoreBase {
  _state: Record<string, GameStateUpdate> = {};
  _missingJournalPath: string | null = null;

  constructor(private readonly pushes: PushChannel = defaultChannel) {
    super();
  }

  initialize(): void {
    this.pushes.on('game:state_update', this.onStateUpdate);
    this.pushes.on('elite:journal_path_missing', this.onJournalPathMissing);
  }

  getAllState(): Record<string, GameStateUpdate> {
    return this._state;
  }

  getMissingJournalPath(): string | null {
    return this._missingJournalPath;
  }

  clearMissingJournalPath(): void {
    this._missingJournalPath = null;
    this.emit('change');
  }

  private onStateUpdate = (update: GameStateUpdate | undefined): void => {
    if (update && update.source) {
      // A new map, so readers that compare by identity see the change.
      this._state = { ...this._state, [update.source]: update };
    }
    this.emit('change');
  };

  private onJournalPathMissing = (payload: { defaultPath?: string | null } | undefined): void => {
    this._missingJournalPath = payload?.defaultPath ?? null;
    this.emit('change');
  };
}

export const gameStateStore = new GameStateStore();
