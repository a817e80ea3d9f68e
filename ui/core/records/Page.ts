export type { Page, PinnedOverride, Placement, Position, Size } from '../../../protocol';
