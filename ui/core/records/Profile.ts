export type {
  DraftAssets,
  IdleTimeoutMinutes,
  MarketplaceDraft,
  PageGroup,
  PinnedButtonRef,
  Profile,
  ProfileTrigger,
} from '../../../protocol';
