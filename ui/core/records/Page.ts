export type { Page, PageLayout, PageOrientation, PinnedOverride, Placement, Position, Size } from '../../../protocol';
