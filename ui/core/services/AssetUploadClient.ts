// Images the user uploads for a button: read as a data URL and posted to the
// backend's "/assets/upload", which stores the image and answers with the path
// it serves it at.
import { ASSET_UPLOAD_PATH, MAX_ASSET_UPLOAD_BYTES, type AssetUploadBody } from '../../../protocol';
import { BACKEND_URL } from '../buildSettings';
import { dataUrlOf } from '../base64';
import { imageTypeOf } from '../look/imageFiles';
import { RestClient } from './RestClient';

export class AssetUploadClient {
  constructor(
    private readonly rest: Pick<RestClient, 'post'> = new RestClient(BACKEND_URL),
    private readonly read: (file: File) => Promise<string> = (file) => dataUrlOf(file),
  ) {}

  /**
   * The stored image's path, or null when the backend answered without one. A
   * file over the limit is refused before it is read: reading it whole could
   * hold the window for long.
   */
  async uploadButtonImage(file: File): Promise<string | null> {
    if (file.size > MAX_ASSET_UPLOAD_BYTES) {
      throw new Error(`The image is larger than ${MAX_ASSET_UPLOAD_BYTES / 1048576} MB`);
    }
    const body: AssetUploadBody = { data: await this.read(file), mimeType: imageTypeOf(file), category: 'buttons' };
    const answer = await this.rest.post<unknown>(ASSET_UPLOAD_PATH.replace(/^\//, ''), body);
    const path = answer && typeof answer === 'object' ? (answer as { path?: unknown }).path : undefined;
    return typeof path === 'string' && path !== '' ? path : null;
  }
}

export const assetUploadClient = new AssetUploadClient();
