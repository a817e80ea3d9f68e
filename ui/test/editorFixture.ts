// A small backend for the editor's tests: one profile's pages and library kept
// in memory and changed the way the backend changes them, answered over the
// scripted channel, with the stores and an editor controller on top.
import type { Button } from '../core/records/Button';
import type { Page, Placement, Position, Size } from '../core/records/Page';
import type { Profile } from '../core/records/Profile';
import type { RequestName } from '../../protocol';
import type { CommandAck } from '../core/services/backendChannel';
import { buildStores, type TestStores } from './renderWithStores';
import { EditorController } from '../screens/editor/EditorController';

type Handler = (payload: Record<string, unknown>) => CommandAck;

/** Lets every request in flight and the changes after it run. */
export async function flush(): Promise<void> {
  for (let i = 0; i < 3; i++) await new Promise((resolve) => setTimeout(resolve, 0));
}

export const placement = (id: string, x: number, y: number, button: Partial<Button> = {}): Placement => ({
  id,
  button: { id: `lib-${id}`, name: `Button ${id}`, ...button },
  position: { x, y },
  size: { width: 10, height: 10 },
});

export interface Gate {
  /** Lets the oldest held request through, or fails it with `error`. */
  release(error?: string): Promise<void>;
  held(): number;
}

export interface EditorBackend extends TestStores {
  pages: Map<string, Page>;
  library: Button[];
  /** Holds every later request of `event` until it is released. */
  gate(event: RequestName): Gate;
  /** The payloads sent for an event, in order. */
  sent(event: string): Record<string, unknown>[];
}

export interface EditorFixture extends EditorBackend {
  controller: EditorController;
  /** Opens a page as the screen does: the route, the page, then the library. */
  open(pageId: string): Promise<void>;
  detach(): void;
}

/** The backend and the stores over it, the profile and page stores started and the profiles loaded. */
export async function editorBackend(pages: Page[], profile: Profile = { id: 'p1', name: 'Stream' }, library: Button[] = []): Promise<EditorBackend> {
  const built = buildStores();
  const { channel, stores } = built;
  const records = new Map(pages.map((p) => [p.id, structuredClone(p)]));
  const buttons = structuredClone(library);
  let next = 0;
  const pageOf = (id: unknown) => {
    const page = records.get(String(id));
    if (!page) throw new Error('Page not found');
    return page;
  };
  const answer = (change: (payload: Record<string, unknown>) => Record<string, unknown>): Handler => (payload) => {
    try {
      return { success: true, ...structuredClone(change(payload)) };
    } catch (err) {
      return { success: false, error: (err as Error).message };
    }
  };
  const placementOf = (page: Page, id: unknown) => {
    const found = page.buttons?.find((p) => p.id === id);
    if (!found) throw new Error('Button not found on page');
    return found;
  };

  const handlers: Partial<Record<RequestName, Handler>> = {
    'profile:list': answer(() => ({ profiles: [profile] })),
    'page:list': answer(() => ({ pages: [...records.values()] })),
    'page:get': answer(({ pageId }) => ({ page: pageOf(pageId) })),
    'button:list': answer(() => ({ buttons })),
    'button:create': answer((data) => {
      const button = { ...data, id: `new-${++next}` } as Button;
      buttons.push(button);
      return { button };
    }),
    'button:update': answer(({ buttonId, ...changes }) => {
      const button = buttons.find((b) => b.id === buttonId);
      if (!button) throw new Error('Button not found');
      Object.assign(button, changes);
      return { button };
    }),
    'page:addButton': answer(({ pageId, button, position, size }) => {
      const page = pageOf(pageId);
      const placed = { id: `placed-${++next}`, button: button as Button, position: position as Position, size: (size ?? { width: 10, height: 10 }) as Size };
      page.buttons = [...(page.buttons ?? []), placed];
      return { page };
    }),
    'page:updateButton': answer(({ pageId, placementId, button, position, size }) => {
      const page = pageOf(pageId);
      const target = placementOf(page, placementId);
      if (button) target.button = { ...target.button, ...(button as Button) };
      if (position) target.position = position as Position;
      if (size) target.size = size as Size;
      return { page };
    }),
    'page:removeButton': answer(({ pageId, placementId }) => {
      const page = pageOf(pageId);
      placementOf(page, placementId);
      page.buttons = page.buttons!.filter((p) => p.id !== placementId);
      return { page };
    }),
    'page:update': answer(({ pageId, ...changes }) => {
      const page = pageOf(pageId);
      Object.assign(page, changes);
      return { page };
    }),
    'page:setPinnedOverride': answer(({ pageId }) => ({ page: pageOf(pageId) })),
    'page:unpinFromPage': answer(({ pageId, buttonId }) => {
      const page = pageOf(pageId);
      page.unpinnedButtonIds = [...(page.unpinnedButtonIds ?? []), String(buttonId)];
      return { page };
    }),
  };
  for (const [event, handler] of Object.entries(handlers)) channel.answer(event as RequestName, handler as never);

  stores.profileStore.initialize();
  stores.pageStore.initialize();
  await stores.profileStore.loadProfiles();
  return {
    ...built,
    pages: records,
    library: buttons,
    gate(event) {
      const handler = handlers[event] ?? (() => ({ success: true }));
      const held: ((error?: string) => void)[] = [];
      channel.answer(event, ((payload: Record<string, unknown>) =>
        new Promise<CommandAck>((resolve) => held.push((error) => resolve(error ? { success: false, error } : handler(payload))))) as never);
      return {
        async release(error) {
          held.shift()?.(error);
          await flush();
        },
        held: () => held.length,
      };
    },
    sent: (event) => channel.sent.filter((s) => s.event === event).map((s) => s.payload),
  };
}

/** The backend with an editor controller on it, following the stores. */
export async function editorFixture(pages: Page[], profile: Profile = { id: 'p1', name: 'Stream' }, library: Button[] = []): Promise<EditorFixture> {
  const backend = await editorBackend(pages, profile, library);
  const { pageStore, buttonStore } = backend.stores;
  const controller = new EditorController(backend.stores);
  const detach = controller.attach();
  return {
    ...backend,
    controller,
    detach,
    async open(pageId) {
      controller.setRoute(profile.id, pageId);
      await pageStore.loadPages(profile.id);
      await pageStore.setActivePage(pageId);
      await buttonStore.loadButtons(profile.id);
    },
  };
}
