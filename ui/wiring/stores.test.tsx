import { act, cleanup, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { buildStores, renderWithStores } from '../test/renderWithStores';
import { profileStore as sharedProfileStore } from '../core/stores/ProfileStore';
import { useStores } from './stores';
import { useStore } from './useStore';

function ProfileNames() {
  const { profileStore } = useStores();
  const names = useStore(profileStore, (s) => s.getProfiles().map((p) => p.name).join(', '));
  return <p>{names || 'none'}</p>;
}

afterEach(cleanup);

describe('stores in views', () => {
  it("a view reads the stores it is given and follows their pushes, the shared ones untouched", async () => {
    const built = buildStores();
    built.channel.answer('profile:list', { success: true, profiles: [{ id: 'a', name: 'Stream' }] });
    built.stores.profileStore.initialize();
    renderWithStores(<ProfileNames />, { with: built });
    expect(await screen.findByText('Stream', {}, { timeout: 5000 })).toBeTruthy();
    act(() => built.channel.push('profile:created', { profile: { id: 'b', name: 'Games' } }));
    expect(screen.getByText('Stream, Games')).toBeTruthy();
    expect(sharedProfileStore.getProfiles()).toEqual([]);
  });
});
