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

export interface PageGroupProblem {
  /** What could not be read, readable ("pageGroups[1].pageIds must be a list"). */
  text: string;
  /** The group's name when it is drawn, mended; null when it is left out. */
  drawnAs: string | null;
}

export interface ReadPageGroups {
  /** The groups that can be shown, mended where a part is unreadable; a save writes these. */
  groups: PageGroup[];
  /** One per group that could not be read whole. */
  problems: PageGroupProblem[];
}

/**
 * A profile's page groups as the screens can draw them. A record from an old file or
 * another backend may hold anything there: an entry that is no group with an id is
 * left out, a group's unreadable page list reads as empty, page ids that are not
 * text are skipped, and a colour that is no colour draws as the default. Each such
 * entry is named in `problems`. A group keeps only pages of its own profile (those the
 * profile lists and `pages`, the profile's pages as loaded), each in the first group
 * that names it.
 */
export function readPageGroups(profile: Pick<Profile, 'pageGroups' | 'pages'> | null | undefined, pages: readonly { id: string }[] = []): ReadPageGroups {
  const raw: unknown = profile?.pageGroups;
  if (raw === undefined || raw === null) return { groups: [], problems: [] };
  if (!Array.isArray(raw)) return { groups: [], problems: [{ text: 'pageGroups must be a list', drawnAs: null }] };
  const listed: unknown = profile?.pages;
  // A profile that lists no pages cannot tell its own: its groups are taken as they are.
  const own = Array.isArray(listed) ? new Set([...listed, ...pages.map((p) => p.id)]) : null;
  const placed = new Set<string>();
  // A save writes the groups as read: an id of no page here, or a second place for a page, would be refused.
  const keep = (id: unknown): id is string => {
    if (typeof id !== 'string' || placed.has(id) || (own !== null && !own.has(id))) return false;
    placed.add(id);
    return true;
  };
  const groups: PageGroup[] = [];
  const problems: PageGroupProblem[] = [];
  raw.forEach((entry: unknown, i) => {
    // A name longer than the forms allow (an older record) is drawn cut and can be shortened: no failure.
    const shape = isObject(entry) && typeof entry.name === 'string' ? { ...entry, name: '' } : entry;
    const problem = pageGroupSchema.problem(shape, `pageGroups[${i}]`);
    const drawn = isObject(entry) && typeof entry.id === 'string' && entry.id.trim() !== '';
    if (!drawn) {
      if (problem) problems.push({ text: problem, drawnAs: null });
      return;
    }
    const group: PageGroup = {
      ...entry,
      id: entry.id as string,
      name: typeof entry.name === 'string' ? entry.name : '',
      color: parseColor(entry.color) ?? DEFAULT_GROUP_COLOR,
      pageIds: Array.isArray(entry.pageIds) ? entry.pageIds.filter(keep) : [],
    };
    if (problem) problems.push({ text: problem, drawnAs: group.name });
    groups.push(group);
  });
  return { groups, problems };
}
