import type { Page } from '../records/Page';
import {
  ackError,
  defaultChannel,
  deletedId,
  errorText,
  type BackendChannel,
} from '../services/backendChannel';
import { pageService, type NewPlacement, type PageService } from '../services/PageService';
import { StoreBase } from './StoreBase';

export interface ContextSwitch {
  pageId: string;
  contextTag: string;
}

export class PageStore extends StoreBase {
  pages: Page[] = [];
  activePage: Page | null = null;
  activeProfileId: string | null = null;
  _pendingContextTag: string | null = null;
  _pendingPageId: string | null = null;
  /** The profile whose pages `pages` holds (differs from activeProfileId while a load runs or after one failed). */
  private pagesProfileId: string | null = null;

  constructor(
    private readonly service: PageService = pageService,
    private readonly channel: BackendChannel = defaultChannel,
  ) {
    super();
  }

  initialize(): void {
    this.channel.on('page:created', this.onCreated);
    this.channel.on('page:updated', this.onUpdated);
    this.channel.on('page:deleted', this.onDeleted);
    this.channel.on('context:switch', this.onContextSwitch);
  }

  async loadPages(profileId: string): Promise<Page[]> {
    this.setLoading(true);
    this.clearError();
    this.activeProfileId = profileId;
    try {
      const pages = await this.service.listPages(profileId);
      // A later load for another profile owns the store now; this answer is stale.
      if (this.activeProfileId !== profileId) return [];
      this.pages = pages;
      this.pagesProfileId = profileId;
      this.emit('change');
      return pages;
    } catch (err) {
      console.error('Error loading pages:', err);
      if (this.activeProfileId !== profileId) return [];
      this.setError(errorText(err, 'Failed to load pages'));
      // Never show one profile's pages under another.
      if (this.pagesProfileId !== profileId) {
        this.pages = [];
        this.pagesProfileId = profileId;
        this.emit('change');
      }
      return [];
    } finally {
      if (this.activeProfileId === profileId) this.setLoading(false);
    }
  }

  getPages(): Page[] {
    return this.pages;
  }

  getActivePage(): Page | null {
    return this.activePage;
  }

  async setActivePage(pageId: string): Promise<Page | null> {
    this.setLoading(true);
    this.clearError();
    try {
      this.activePage = await this.service.getPage(pageId);
      this.emit('change');
      return this.activePage;
    } catch (err) {
      console.error('Error loading page:', err);
      this.setError(errorText(err, 'Failed to load page'));
      return null;
    } finally {
      this.setLoading(false);
    }
  }

  async createPage(data: Record<string, unknown>): Promise<Page> {
    this.setLoading(true);
    this.clearError();
    try {
      const page = await this.service.createPage(data);
      this.addIfNew(page);
      this.emit('change');
      return page;
    } catch (err) {
      console.error('Error creating page:', err);
      this.setError(errorText(err, 'Failed to create page'));
      throw err;
    } finally {
      this.setLoading(false);
    }
  }

  async updatePage(pageId: string, changes: Record<string, unknown>): Promise<Page> {
    try {
      const page = await this.service.updatePage(pageId, changes);
      this.replacePage(page);
      this.emit('change');
      return page;
    } catch (err) {
      console.error('Error updating page:', err);
      this.setError(errorText(err, 'Failed to update page'));
      throw err;
    }
  }

  async deletePage(pageId: string): Promise<void> {
    try {
      await this.service.deletePage(pageId);
      this.removePage(pageId);
      this.emit('change');
    } catch (err) {
      console.error('Error deleting page:', err);
      this.setError(errorText(err, 'Failed to delete page'));
      throw err;
    }
  }

  addButtonToPage(placement: NewPlacement): Promise<Page> {
    return this.onActivePage('Error adding button to page:', 'Failed to add button', (pageId) =>
      this.service.addButton(pageId, placement),
    );
  }

  updateButtonOnPage(placementId: string, changes: Record<string, unknown>): Promise<Page> {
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
    return this.pinnedRequest(
      'page:unpinFromPage',
      { pageId, buttonId },
      'Error unpinning button from page:',
      'Failed to unpin button from page',
    );
  }

  setPinnedOverride(pageId: string, buttonId: string, partialButton: Record<string, unknown>): Promise<Page | null> {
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

  private async onActivePage(logLine: string, fallback: string, run: (pageId: string) => Promise<Page>): Promise<Page> {
    try {
      if (!this.activePage) throw new Error('No active page');
      const page = await run(this.activePage.id);
      this.replacePage(page);
      this.emit('change');
      return page;
    } catch (err) {
      console.error(logLine, err);
      this.setError(errorText(err, fallback));
      throw err;
    }
  }

  private async pinnedRequest(
    event: string,
    payload: Record<string, unknown>,
    logLine: string,
    fallback: string,
  ): Promise<Page | null> {
    try {
      const ack = await this.channel.sendCommand(event, payload);
      // An explicit refusal is a failure even when the backend gave no reason.
      if (ack && ack.success === false) throw ackError(ack.error || fallback, ack);
      const page = (ack?.page as Page | undefined) ?? null;
      if (page && page.id !== undefined) {
        this.replacePage(page);
        this.emit('change');
      }
      return page;
    } catch (err) {
      console.error(logLine, err);
      throw err;
    }
  }

  private addIfNew(page: Page | undefined): boolean {
    if (!page || page.id === undefined) return false;
    if (page.profileId !== this.activeProfileId) return false;
    if (this.pages.some((p) => p.id === page.id)) return false;
    this.pages = [...this.pages, page];
    return true;
  }

  /** Replaces the page by id, in the list and as the active page; never adds it. */
  private replacePage(page: Page | undefined): void {
    if (!page || page.id === undefined) return;
    this.pages = this.pages.map((p) => (p.id === page.id ? page : p));
    if (this.activePage?.id === page.id) this.activePage = page;
  }

  private removePage(pageId: string): void {
    this.pages = this.pages.filter((p) => p.id !== pageId);
    if (this.activePage?.id === pageId) this.activePage = null;
  }

  private onCreated = (payload: { page?: Page } | undefined): void => {
    if (this.addIfNew(payload?.page)) this.emit('change');
  };

  private onUpdated = (payload: { page?: Page } | undefined): void => {
    if (!payload?.page || payload.page.id === undefined) return;
    this.replacePage(payload.page);
    this.emit('change');
  };

  private onDeleted = (payload: unknown): void => {
    const id = deletedId(payload, 'pageId', 'page_id');
    if (id === undefined) return;
    this.removePage(id);
    this.emit('change');
  };

  private onContextSwitch = (payload: { contextTag?: string } | undefined): void => {
    const tag = payload?.contextTag;
    if (!tag) return;
    const page = this.pages.find((p) => Array.isArray(p.tags) && p.tags.includes(tag));
    if (!page) return;
    this._pendingPageId = page.id;
    this._pendingContextTag = tag;
    this.emit('change');
  };
}

export const pageStore = new PageStore();
