// A test page, never shipped: the page canvas with just enough of an editor
// around it (selection, previews, commits through the stores) to drive it
// end to end in Chromium against the stand-in backend.
import '../../wiring/index.css';
import { createRoot } from 'react-dom/client';
import { backendLink } from '../../core/link/BackendLink';
import { buttonStore } from '../../core/stores/ButtonStore';
import { gameStateStore } from '../../core/stores/GameStateStore';
import { pageStore } from '../../core/stores/PageStore';
import { profileStore } from '../../core/stores/ProfileStore';
import { HarnessEditor } from './HarnessEditor';

const query = new URLSearchParams(location.search);
const profileId = query.get('profile') ?? '';
const pageId = query.get('page') ?? '';

declare global {
  interface Window {
    __harness: {
      statsListeners(): number;
      /** performance.now() when the page's record arrived, when it was first drawn, and the frame after. */
      pageLoadedAt?: number;
      pageShownAt?: number;
      firstFrameAt?: number;
    };
  }
}
window.__harness = { statsListeners: () => backendLink.socket?.listeners('system:stats').length ?? 0 };
const stopWatching = pageStore.addChangeListener(() => {
  if (pageStore.getActivePage()?.id !== pageId) return;
  window.__harness.pageLoadedAt = performance.now();
  stopWatching();
});

backendLink.connect();
profileStore.initialize();
pageStore.initialize();
buttonStore.initialize();
gameStateStore.initialize();
void pageStore.loadPages(profileId).then(() => pageStore.setActivePage(pageId));
void buttonStore.loadButtons(profileId);

createRoot(document.getElementById('root')!).render(<HarnessEditor profileId={profileId} pageId={pageId} />);
