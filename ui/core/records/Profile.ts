import { isObject, pageGroupSchema, parseColor } from '../../../schemas';
import type { PageGroup, Profile } from '../../../protocol';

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

/** The colour of a new page group, and of one whose colour cannot be drawn. */
export const DEFAULT_GROUP_COLOR = '#5588ff';

export interface ReadPageGroups {
  /** The groups that can be shown, mended where a part is unreadable; a save writes these. */
  groups: PageGroup[];
  /** What could not be read, one readable text per group ("pageGroups[1].pageIds must be a list"). */
  problems: string[];
}

/**
 * A profile's page groups as the screens can draw them. A record from an old file or
 * another backend may hold anything there: an entry that is no group with an id is
 * left out, a group's unreadable page list reads as empty, page ids that are not
 * text are skipped, and a colour that is no colour draws as the default. Each such
 * entry is named in `problems`.
 */
export function readPageGroups(profile: Pick<Profile, 'pageGroups'> | null | undefined): ReadPageGroups {
  const raw: unknown = profile?.pageGroups;
  if (raw === undefined || raw === null) return { groups: [], problems: [] };
  if (!Array.isArray(raw)) return { groups: [], problems: ['pageGroups must be a list'] };
  const groups: PageGroup[] = [];
  const problems: string[] = [];
  raw.forEach((entry: unknown, i) => {
    // A name longer than the forms allow (an older record) is drawn cut and can be shortened: no failure.
    const shape = isObject(entry) && typeof entry.name === 'string' ? { ...entry, name: '' } : entry;
    const problem = pageGroupSchema.problem(shape, `pageGroups[${i}]`);
    if (problem) problems.push(problem);
    if (!isObject(entry)) return;
    const group = entry;
    if (typeof group.id !== 'string' || group.id.trim() === '') return;
    groups.push({
      ...group,
      id: group.id,
      name: typeof group.name === 'string' ? group.name : '',
      color: parseColor(group.color) ?? DEFAULT_GROUP_COLOR,
      pageIds: Array.isArray(group.pageIds) ? group.pageIds.filter((id): id is string => typeof id === 'string') : [],
    });
  });
  return { groups, problems };
}
