// A test page, never shipped: the page canvas and the button editor panels,
// wired to the stores as the page editor wires them, to drive the panels end
// to end in Chromium against the stand-in backend.
import '../../app/index.css';
import { createRoot } from 'react-dom/client';
import { MemoryRouter } from 'react-router-dom';
import { backendLink } from '../../core/link/BackendLink';
import { buttonStore } from '../../core/stores/ButtonStore';
import { integrationStatusStore } from '../../core/stores/IntegrationStatusStore';
import { pageStore } from '../../core/stores/PageStore';
import { profileStore } from '../../core/stores/ProfileStore';
import { settingsStore } from '../../core/stores/SettingsStore';
import { HarnessPanels } from './HarnessPanels';

const query = new URLSearchParams(location.search);
const profileId = query.get('profile') ?? '';
const pageId = query.get('page') ?? '';

backendLink.connect();
settingsStore.initialize();
profileStore.initialize();
pageStore.initialize();
buttonStore.initialize();
integrationStatusStore.start();
void pageStore.loadPages(profileId).then(() => pageStore.setActivePage(pageId));
void buttonStore.loadButtons(profileId);

createRoot(document.getElementById('root')!).render(
  <MemoryRouter>
    <HarnessPanels profileId={profileId} pageId={pageId} />
  </MemoryRouter>,
);
