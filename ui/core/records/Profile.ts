export type {
  DraftAssets,
  IdleTimeoutMinutes,
  MarketplaceDraft,
  PageGroup,
  PinnedButtonRef,
  Profile,
  ProfileTrigger,
} from '../../../protocol';
/** What the profile form sends to create or change a profile. */
export type { ProfileForm as ProfileFormData } from '../../../protocol';
