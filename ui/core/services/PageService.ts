import type { PageForm, RequestPayload } from '../../../protocol';
import type { Page, Placement } from '../records/Page';
import { defaultChannel, requestOk, type CommandChannel } from './backendChannel';

export type NewPlacement = Pick<RequestPayload<'page:addButton'>, 'button' | 'position' | 'size'>;
export type PageChanges = Omit<RequestPayload<'page:update'>, 'pageId'>;
export type PlacementChanges = Partial<Pick<Placement, 'button' | 'position' | 'size'>>;

export class PageService {
  constructor(private readonly channel: CommandChannel = defaultChannel) {}

  async listPages(profileId: string): Promise<Page[]> {
    const ack = await requestOk(this.channel, 'page:list', { profileId }, 'Failed to list pages');
    return Array.isArray(ack.pages) ? ack.pages : [];
  }

  async getPage(pageId: string): Promise<Page> {
    const ack = await requestOk(this.channel, 'page:get', { pageId }, 'Failed to get page');
    return ack.page as Page;
  }

  async createPage(data: PageForm): Promise<Page> {
    const ack = await requestOk(this.channel, 'page:create', data, 'Failed to create page');
    return ack.page as Page;
  }

  async updatePage(pageId: string, changes: PageChanges): Promise<Page> {
    const ack = await requestOk(this.channel, 'page:update', { pageId, ...changes }, 'Failed to update page');
    return ack.page as Page;
  }

  async deletePage(pageId: string): Promise<void> {
    await requestOk(this.channel, 'page:delete', { pageId }, 'Failed to delete page');
  }

  async addButton(pageId: string, placement: NewPlacement): Promise<Page> {
    const ack = await requestOk(this.channel, 'page:addButton', { pageId, ...placement }, 'Failed to add button to page');
    return ack.page as Page;
  }

  async updateButton(pageId: string, placementId: string, changes: PlacementChanges): Promise<Page> {
    const ack = await requestOk(
      this.channel,
      'page:updateButton',
      { pageId, placementId, ...changes },
      'Failed to update button on page',
    );
    return ack.page as Page;
  }

  async removeButton(pageId: string, placementId: string): Promise<Page> {
    const ack = await requestOk(
      this.channel,
      'page:removeButton',
      { pageId, placementId },
      'Failed to remove button from page',
    );
    return ack.page as Page;
  }
}

export const pageService = new PageService();
