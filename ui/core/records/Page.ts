export type { Page, PageLayout, PageOrientation, PinnedOverride, Placement, Position, Size } from '../../../protocol';
/** What the page form sends to create or change a page. */
export type { PageForm as PageFormData } from '../../../protocol';
