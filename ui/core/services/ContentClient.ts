// Installed content packs (icon packs, backgrounds, screensavers) and the global
// screensaver settings: one backend request per operation, nothing cached.
import type { ContentItem, ContentLists, ContentType, InstallLocalPayload, ScreensaverConfig } from '../../../protocol';
import { BACKEND_URL } from '../buildSettings';
import { CommandError, requestTimeout } from '../link/BackendLink';
import { ackError, defaultChannel, requestOk, type CommandAck, type CommandChannel } from './backendChannel';

export type { ContentItem, ContentLists, ContentType, ScreensaverConfig };

/** Where the backend serves installed content files. */
export const CONTENT_BASE_URL = `${BACKEND_URL}/content/`;

/** The address of an installed file from its asset path ("backgrounds/<pack>/<file>"). */
export function contentFileUrl(assetPath: string): string {
  // Each segment is encoded so that a file name cannot reach another path or a query.
  return CONTENT_BASE_URL + assetPath.split('/').map(encodeURIComponent).join('/');
}

/** An install refused because the same content is already installed under another pack. */
export class AlreadyInstalledError extends Error {
  readonly alreadyInstalled = true;
  constructor(readonly existingName: string) {
    super(`Already installed as "${existingName}"`);
    this.name = 'AlreadyInstalledError';
  }
}

export interface InstallLocalOptions {
  type: ContentType;
  filename?: string;
  fileBase64?: string;
  files?: { filename: string; fileBase64: string }[];
  displayName?: string;
  scope?: string;
  tags?: string[];
  packId?: string;
}

export interface ListContentOptions {
  scope?: string;
  includeAll?: boolean;
}

export class ContentClient {
  constructor(private readonly channel: CommandChannel = defaultChannel) {}

  async listContent(type?: ContentType, options: ListContentOptions = {}): Promise<ContentLists> {
    const payload: { type?: ContentType; scope?: string; includeAll?: boolean } = {};
    if (type) payload.type = type;
    if (options.scope) payload.scope = options.scope;
    if (options.includeAll) payload.includeAll = true;
    const ack = await requestOk(this.channel, 'content:list', payload, 'Failed to list content');
    return ack.data;
  }

  async deleteContent(type: ContentType, id: string): Promise<void> {
    await requestOk(this.channel, 'content:delete', { type, id }, 'Failed to delete content');
  }

  async deleteAsset(target: { type: ContentType; packId: string; assetFilename: string }): Promise<ContentItem> {
    const { type, packId, assetFilename } = target;
    const ack = await requestOk(this.channel, 'content:delete-asset', { type, packId, assetFilename }, 'Failed to delete asset');
    return ack.item;
  }

  async installLocal(options: InstallLocalOptions): Promise<ContentItem> {
    const payload: InstallLocalPayload = { type: options.type };
    if (options.filename !== undefined) payload.filename = options.filename;
    if (options.fileBase64 !== undefined) payload.fileBase64 = options.fileBase64;
    if (options.files !== undefined) payload.files = options.files;
    if (options.displayName) payload.displayName = options.displayName;
    if (options.scope !== undefined) payload.scope = options.scope;
    if (options.tags !== undefined) payload.tags = options.tags;
    if (options.packId !== undefined) payload.packId = options.packId;
    let ack: CommandAck;
    try {
      ack = (await this.channel.sendCommand('content:install-local', payload, requestTimeout('content:install-local'))) as CommandAck;
    } catch (err) {
      // The backend sends its own `error` text beside the marker, so the link has already
      // refused the answer; the marker travels on in the refusal's acknowledgement.
      const refused = err instanceof CommandError ? err.response : undefined;
      if (refused?.alreadyInstalled) throw new AlreadyInstalledError(String(refused.existingName ?? ''));
      throw err;
    }
    if (ack?.success) return ack.item as ContentItem;
    if (ack?.alreadyInstalled) throw new AlreadyInstalledError(String(ack.existingName ?? ''));
    throw ackError(ack?.error || 'Failed to install local content', ack);
  }

  async getBackgroundUsage(packId: string): Promise<number> {
    const ack = await requestOk(this.channel, 'content:get-background-usage', { packId }, 'Failed to get background usage');
    return ack.pageCount;
  }

  async getScreensaverConfig(): Promise<ScreensaverConfig> {
    const ack = await requestOk(this.channel, 'screensaver:config:get', {}, 'Failed to get screensaver config');
    return ack.config;
  }

  async updateScreensaverConfig(config: ScreensaverConfig): Promise<ScreensaverConfig> {
    const { idleTimeoutMinutes, screensaverAssetId } = config;
    const ack = await requestOk(
      this.channel,
      'screensaver:config:update',
      { idleTimeoutMinutes, screensaverAssetId },
      'Failed to update screensaver config',
    );
    return ack.config;
  }
}

export const contentClient = new ContentClient();
