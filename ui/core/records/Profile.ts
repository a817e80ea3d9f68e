export type { PinnedButtonRef, Profile } from '../../../protocol';
