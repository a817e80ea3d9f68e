// The editor header's page tabs and page navigation: which tabs show, grouped
// as the profile groups its pages, and which pages come before and after.
import type { Page } from '../../core/records/Page';
import { readPageGroups, type PageGroup, type Profile } from '../../core/records/Profile';

export interface TabSection {
  /** The group the section shows; none for the pages in no group. */
  group: PageGroup | null;
  pages: Page[];
}

/**
 * Without groups one section of every page in store order. With groups first
 * the profile's pages that are in no group, then each group's pages in its own
 * order; ids of pages not loaded are skipped and empty sections left out.
 */
export function tabSections(pages: readonly Page[], profile: Pick<Profile, 'pages' | 'pageGroups'> | null | undefined): TabSection[] {
  const { groups } = readPageGroups(profile, pages);
  if (groups.length === 0) return pages.length ? [{ group: null, pages: [...pages] }] : [];
  const byId = new Map(pages.map((p) => [p.id, p]));
  const loaded = (ids: readonly unknown[]) => ids.flatMap((id) => (typeof id === 'string' && byId.has(id) ? [byId.get(id)!] : []));
  const grouped = new Set(groups.flatMap((g) => g.pageIds));
  const order = Array.isArray(profile?.pages) ? profile.pages : [];
  const sections: TabSection[] = [
    { group: null, pages: loaded(order.filter((id) => !grouped.has(id))) },
    ...groups.map((group) => ({ group, pages: loaded(group.pageIds) })),
  ];
  return sections.filter((s) => s.pages.length > 0);
}

export interface Neighbours {
  previous: string | null;
  next: string | null;
}

/** The pages before and after `pageId` in the store's list. */
export function neighbours(pages: readonly Pick<Page, 'id'>[], pageId: string): Neighbours {
  const at = pages.findIndex((p) => p.id === pageId);
  return {
    previous: at > 0 ? pages[at - 1].id : null,
    next: at >= 0 && at < pages.length - 1 ? pages[at + 1].id : null,
  };
}

/** The editor's address, with the profile and page it shows. */
export const EDITOR_PATH = '/profiles/:profileId/pages/:pageId';
