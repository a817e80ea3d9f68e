// 1,000 backend pushes merged into the profile, page and button stores (a mix
// of creations, repeats of known records, updates and deletions), and the
// pinned-button merge of a busy page. Run: bench/ui_stores_bench.sh
import { bench, describe } from 'vitest';
import { ButtonService } from '../ui/core/services/ButtonService';
import { PageService } from '../ui/core/services/PageService';
import { ProfileService } from '../ui/core/services/ProfileService';
import { ButtonStore } from '../ui/core/stores/ButtonStore';
import { FakeChannel } from '../ui/test/fakeChannel';
import { mergePinnedButtons } from '../ui/core/stores/mergePinnedButtons';
import { PageStore } from '../ui/core/stores/PageStore';
import { ProfileStore } from '../ui/core/stores/ProfileStore';

const PUSHES = 1000;

async function stores() {
  const seededProfiles = Array.from({ length: 20 }, (_, i) => ({ id: `pr${i}`, name: `Profile ${i}` }));
  const seededPages = Array.from({ length: 50 }, (_, i) => ({ id: `pg${i}`, profileId: 'pr0', tags: [] }));
  const seededButtons = Array.from({ length: 200 }, (_, i) => ({ id: `b${i}`, profileId: 'pr0', name: `Button ${i}` }));
  const ch = new FakeChannel()
    .answer('profile:list', { success: true, profiles: seededProfiles })
    .answer('page:list', { success: true, pages: seededPages })
    .answer('button:list', { success: true, buttons: seededButtons });
  const profiles = new ProfileStore(new ProfileService(ch), ch);
  const pages = new PageStore(new PageService(ch), ch);
  const buttons = new ButtonStore(new ButtonService(ch), ch);
  profiles.initialize();
  pages.initialize();
  await pages.loadPages('pr0');
  await buttons.loadButtons('pr0');
  await profiles.loadProfiles();
  // A view listening, as in the running UI.
  for (const s of [profiles, pages, buttons]) s.addChangeListener(() => {});
  return ch;
}

function pushMix(ch: FakeChannel): void {
  for (let i = 0; i < PUSHES; i++) {
    const n = i % 10;
    const id = i % 300;
    if (n < 3) ch.push('button:updated', { button: { id: `b${id % 200}`, profileId: 'pr0', name: `Edit ${i}` } });
    else if (n < 5) ch.push('button:created', { button: { id: `b${id}`, profileId: 'pr0', name: `New ${i}` } }); // repeats included
    else if (n === 5) ch.push('button:deleted', { button_id: `b${id}` });
    else if (n === 6) ch.push('page:updated', { page: { id: `pg${i % 50}`, profileId: 'pr0', name: `Page ${i}` } });
    else if (n === 7) ch.push('page:created', { page: { id: `pg${i % 80}`, profileId: 'pr0' } });
    else if (n === 8) ch.push('profile:updated', { profile: { id: `pr${i % 20}`, name: `Renamed ${i}` } });
    else ch.push('profile:created', { profile: { id: `pr${i % 25}` } });
  }
}

// The stores keep what earlier rounds left; after the first round the mix
// reaches a steady state of about the seeded sizes.
const ch = await stores();

describe(`${PUSHES} pushes merged into the stores`, () => {
  bench(`${PUSHES} mixed pushes`, () => {
    pushMix(ch);
  });
});

describe('pinned buttons merged into a page', () => {
  const library = new Map(Array.from({ length: 200 }, (_, i) => [`b${i}`, { id: `b${i}`, name: `B${i}` }]));
  const page = {
    id: 'pg1',
    profileId: 'pr0',
    buttons: Array.from({ length: 60 }, (_, i) => ({
      id: `pl${i}`,
      button: library.get(`b${i}`)!,
      position: { x: i % 10, y: i % 6 },
      size: { width: 10, height: 10 },
    })),
    unpinnedButtonIds: ['b70', 'b71'],
    pinnedOverrides: { b80: { size: { width: 20, height: 20 } } },
  };
  const profile = { id: 'pr0', pinnedButtons: Array.from({ length: 40 }, (_, i) => (i % 2 ? `b${50 + i}` : { buttonId: `b${50 + i}`, sourcePageId: 'pg9' })) };
  bench('60 placements, 40 pinned', () => {
    mergePinnedButtons(page, profile, (id) => library.get(id));
  });
});
