import { describe, expect, it } from 'vitest';
import { FakeChannel } from '../../test/fakeChannel';
import { GameStateStore } from './GameStateStore';

function setup() {
  const ch = new FakeChannel();
  const store = new GameStateStore(ch);
  store.initialize();
  return { ch, store };
}

describe('game state', () => {
  it('keeps the latest update per source, extra fields included', () => {
    const { ch, store } = setup();
    ch.push('game:state_update', { source: 'elite', state: { docked: true } });
    ch.push('game:state_update', { source: 'iracing', state: { lap: 3 } });
    ch.push('game:state_update', { source: 'elite', state: { docked: false }, contextTag: 'flight' });
    ch.push('game:state_update', { state: { orphan: true } });
    expect(store.getAllState()).toEqual({
      elite: { source: 'elite', state: { docked: false }, contextTag: 'flight' },
      iracing: { source: 'iracing', state: { lap: 3 } },
    });
  });

  it.each([
    [{ defaultPath: 'C:\\Users\\me\\Saved Games' }, 'C:\\Users\\me\\Saved Games'],
    [{}, null],
    [undefined, null],
  ])('"elite:journal_path_missing" %j', (payload, expected) => {
    const { ch, store } = setup();
    ch.push('elite:journal_path_missing', payload);
    expect(store.getMissingJournalPath()).toBe(expected);
    store.clearMissingJournalPath();
    expect(store.getMissingJournalPath()).toBeNull();
  });
});
