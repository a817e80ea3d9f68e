// Finding records by id, failing with the texts the UI shows.

import { isDraft, isModified, original } from "immer";
import { RequestError } from "../request_kit";
import { Button, Page, Profile, Records } from "../records";

// The record of a list with this id. Searching a draft list record by record would make a
// draft of every record passed, which costs more than the change: an unchanged draft list
// is searched as it was, and only the record found is taken from the draft.
export function byId<T extends { id: string }>(list: T[], id: string): T | undefined {
  if (isDraft(list) && !isModified(list)) {
    const index = (original(list as never) as T[]).findIndex((item) => item.id === id);
    return index < 0 ? undefined : list[index];
  }
  return list.find((item) => item.id === id);
}

export function findProfile(records: Records, profileId: string): Profile {
  const profile = byId(records.profiles, profileId);
  if (!profile) throw new RequestError("Profile not found");
  return profile;
}

export function findPage(records: Records, pageId: string): Page {
  const page = byId(records.pages, pageId);
  if (!page) throw new RequestError("Page not found");
  return page;
}

export function findButton(records: Records, buttonId: string): Button {
  const button = byId(records.buttons, buttonId);
  if (!button) throw new RequestError("Button not found");
  return button;
}

// The pages of a profile in the profile's own order.
export function pagesInOrder(records: Readonly<Records>, profile: Profile): Page[] {
  const byId = new Map(records.pages.filter((p) => p.profileId === profile.id).map((p) => [p.id, p]));
  return profile.pages.flatMap((id) => byId.get(id) ?? []);
}

// Keeps the profile's page list in step with its pages: the order given, ids of other
// profiles' or deleted pages dropped, pages the list forgot appended in their old order.
// `owned`, when the caller knows them, are the ids of the profile's pages in their records order.
export function settlePageOrder(records: Records, profile: Profile, wanted: readonly unknown[], owned?: ReadonlySet<string>): void {
  const ownSet = owned ?? new Set(records.pages.filter((p) => p.profileId === profile.id).map((p) => p.id));
  const own = [...profile.pages.filter((id) => ownSet.has(id)), ...ownSet];
  const order = new Set<string>();
  for (const id of wanted) if (typeof id === "string" && ownSet.has(id)) order.add(id);
  for (const id of own) order.add(id);
  profile.pages = [...order];
}

export function pinnedId(ref: unknown): string | undefined {
  if (typeof ref === "string") return ref;
  if (ref && typeof ref === "object" && typeof (ref as { buttonId?: unknown }).buttonId === "string") {
    return (ref as { buttonId: string }).buttonId;
  }
  return undefined;
}
