import type { PageForm, RequestPayload } from '../../../protocol';
import type { Page } from '../records/Page';
import { ackError, defaultChannel, deletedId, type BackendChannel } from '../services/backendChannel';
import {
  pageService,
  type NewPlacement,
  type PageChanges,
  type PageService,
  type PlacementChanges,
} from '../services/PageService';
import { ProfileRecordStore } from './RecordListStore';

export interface ContextSwitch {
  pageId: string;
  contextTag: string;
}

type PinnedRequest = 'page:unpinFromPage' | 'page:setPinnedOverride' | 'page:resetPinnedOverride';

export class PageStore extends ProfileRecordStore<Page> {
  activePage: Page | null = null;
  _pendingContextTag: string | null = null;
  _pendingPageId: string | null = null;

  constructor(
    private readonly service: PageService = pageService,
    private readonly channel: BackendChannel = defaultChannel,
  ) {
    super();
  }

  get pages(): Page[] {
    return this.records;
  }

  set pages(list: Page[]) {
    this.records = list;
  }

  initialize(): void {
    this.listen(this.channel, {
      'page:created': (p) => {
        if (this.addPage(p?.page)) this.emit('change');
      },
      'page:updated': (p) => {
        if (!p?.page || p.page.id === undefined) return;
        this.replacePage(p.page);
        this.emit('change');
      },
      'page:deleted': (p) => {
        const id = deletedId(p, 'pageId', 'page_id');
        if (id === undefined) return;
        this.removePage(id);
        this.emit('change');
      },
      'context:switch': (p) => {
        const tag = p?.contextTag;
        if (!tag) return;
        const page = this.records.find((pg) => Array.isArray(pg.tags) && pg.tags.includes(tag));
        if (!page) return;
        this._pendingPageId = page.id;
        this._pendingContextTag = tag;
        this.emit('change');
      },
    });
  }

  loadPages(profileId: string): Promise<Page[]> {
    return this.loadForProfile(profileId, { logLine: 'Error loading pages:', fallback: 'Failed to load pages' }, () =>
      this.service.listPages(profileId),
    );
  }

  getPages(): Page[] {
    return this.records;
  }

  getActivePage(): Page | null {
    return this.activePage;
  }

  setActivePage(pageId: string): Promise<Page | null> {
    return this.run(
      { logLine: 'Error loading page:', fallback: 'Failed to load page', loading: true, onFailure: () => null },
      async () => {
        this.activePage = await this.service.getPage(pageId);
        this.emit('change');
        return this.activePage;
      },
    );
  }

  createPage(data: PageForm): Promise<Page> {
    return this.run({ logLine: 'Error creating page:', fallback: 'Failed to create page', loading: true }, async () => {
      const page = await this.service.createPage(data);
      this.addPage(page);
      this.emit('change');
      return page;
    });
  }

  updatePage(pageId: string, changes: PageChanges): Promise<Page> {
    return this.run({ logLine: 'Error updating page:', fallback: 'Failed to update page' }, async () => {
      const page = await this.service.updatePage(pageId, changes);
      this.replacePage(page);
      this.emit('change');
      return page;
    });
  }

  deletePage(pageId: string): Promise<void> {
    return this.run({ logLine: 'Error deleting page:', fallback: 'Failed to delete page' }, async () => {
      await this.service.deletePage(pageId);
      this.removePage(pageId);
      this.emit('change');
    });
  }

  addButtonToPage(placement: NewPlacement): Promise<Page> {
    return this.onActivePage('Error adding button to page:', 'Failed to add button', (pageId) =>
      this.service.addButton(pageId, placement),
    );
  }

  updateButtonOnPage(placementId: string, changes: PlacementChanges): Promise<Page> {
    return this.onActivePage('Error updating button on page:', 'Failed to update button', (pageId) =>
      this.service.updateButton(pageId, placementId, changes),
    );
  }

  removeButtonFromPage(placementId: string): Promise<Page> {
    return this.onActivePage('Error removing button from page:', 'Failed to remove button', (pageId) =>
      this.service.removeButton(pageId, placementId),
    );
  }

  unpinFromPage(pageId: string, buttonId: string): Promise<Page | null> {
    return this.pinnedRequest('page:unpinFromPage', { pageId, buttonId }, 'Error unpinning button from page:', 'Failed to unpin button from page');
  }

  setPinnedOverride(
    pageId: string,
    buttonId: string,
    partialButton: RequestPayload<'page:setPinnedOverride'>['partialButton'],
  ): Promise<Page | null> {
    return this.pinnedRequest(
      'page:setPinnedOverride',
      { pageId, buttonId, partialButton },
      'Error setting pinned override:',
      'Failed to set pinned override',
    );
  }

  resetPinnedOverride(pageId: string, buttonId: string): Promise<Page | null> {
    return this.pinnedRequest(
      'page:resetPinnedOverride',
      { pageId, buttonId },
      'Error resetting pinned override:',
      'Failed to reset pinned override',
    );
  }

  consumeContextSwitch(): ContextSwitch | null {
    if (this._pendingPageId === null || this._pendingContextTag === null) return null;
    const pending = { pageId: this._pendingPageId, contextTag: this._pendingContextTag };
    this._pendingPageId = null;
    this._pendingContextTag = null;
    return pending;
  }

  private onActivePage(logLine: string, fallback: string, send: (pageId: string) => Promise<Page>): Promise<Page> {
    return this.run({ logLine, fallback }, async () => {
      if (!this.activePage) throw new Error('No active page');
      const page = await send(this.activePage.id);
      this.replacePage(page);
      this.emit('change');
      return page;
    });
  }

  // `refused` only names a refusal without a reason; these requests set no error text.
  private pinnedRequest<E extends PinnedRequest>(
    event: E,
    payload: RequestPayload<E>,
    logLine: string,
    refused: string,
  ): Promise<Page | null> {
    return this.run({ logLine }, async () => {
      const ack = await this.channel.sendCommand<PinnedRequest>(event, payload);
      // An explicit refusal is a failure even when the backend gave no reason.
      if (ack && ack.success === false) throw ackError(ack.error || refused, ack);
      const page = ack?.page ?? null;
      if (page && page.id !== undefined) {
        this.replacePage(page);
        this.emit('change');
      }
      return page;
    });
  }

  private addPage(page: Page | undefined): boolean {
    return this.addRecord(page, (p) => p.profileId === this.activeProfileId);
  }

  /** Replaces the page by id, in the list and as the active page; never adds it. */
  private replacePage(page: Page | undefined): void {
    if (!this.replaceRecord(page) || !page) return;
    if (this.activePage?.id === page.id) this.activePage = page;
  }

  private removePage(pageId: string): void {
    this.removeRecord(pageId);
    if (this.activePage?.id === pageId) this.activePage = null;
  }
}

export const pageStore = new PageStore();
