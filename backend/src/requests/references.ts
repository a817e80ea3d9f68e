// References between records: a profile's pins and a page's placements and pinned-button
// state name buttons of the same profile's library; a pin's source page is a page of the
// same profile. Writes that would name a missing or foreign record are refused, and
// deletions take every reference to what they delete with them.

import { RequestError } from "../request_kit";
import type { PageGroup } from "../../../protocol";
import { Button, Fields, Page, PinnedButtonRef, Profile, Records, isObject } from "../records";
import { findButton, findPage, pinnedId } from "./lookups";

export function findOwnButton(records: Records, profileId: string, buttonId: string): Button {
  const button = findButton(records, buttonId);
  if (button.profileId !== profileId) throw new RequestError("Button is not in this profile's library");
  return button;
}

export function findOwnPage(records: Records, profileId: string, pageId: string): Page {
  const page = findPage(records, pageId);
  if (page.profileId !== profileId) throw new RequestError("Page is not in this profile");
  return page;
}

// A pin is a button id or {buttonId, sourcePageId?, sourcePlacementSize?, sourcePlacementPosition?}.
export function checkedPins(records: Records, profileId: string, pins: readonly unknown[]): PinnedButtonRef[] {
  return pins.map((ref) => {
    const buttonId = pinnedId(ref);
    if (buttonId === undefined) throw new RequestError("Each pinned button needs a button id");
    findOwnButton(records, profileId, buttonId);
    if (isObject(ref) && ref.sourcePageId !== undefined && ref.sourcePageId !== null) {
      if (typeof ref.sourcePageId !== "string") throw new RequestError("sourcePageId must be text");
      findOwnPage(records, profileId, ref.sourcePageId);
    }
    return ref as PinnedButtonRef;
  });
}

// A page group names pages of its own profile, and a page is in at most one group.
// Groups may be empty: a group stays when its last page leaves it.
export function checkPageGroups(records: Records, profileId: string, groups: readonly PageGroup[]): void {
  const own = new Set(records.pages.filter((p) => p.profileId === profileId).map((p) => p.id));
  const grouped = new Set<string>();
  groups.forEach((group, g) => {
    group.pageIds.forEach((id, i) => {
      const at = `pageGroups[${g}].pageIds[${i}]`;
      if (!own.has(id)) throw new RequestError(`${at} names no page of this profile`);
      if (grouped.has(id)) throw new RequestError(`${at} names a page that is already in a group; a page is in one group at most`);
      grouped.add(id);
    });
  });
}

function placedButtonId(placement: Fields): string | undefined {
  return isObject(placement.button) && typeof placement.button.id === "string" ? placement.button.id : undefined;
}

// New values of a page's placements, hidden pins and overrides. Ids the page holds
// already stay acceptable, so a page written before these checks can still be saved.
export function checkPageReferences(records: Records, profileId: string, page: Page | null, fields: Fields): void {
  const held = new Set<string>();
  if (page) {
    for (const placement of page.buttons) {
      const id = placedButtonId(placement);
      if (id !== undefined) held.add(id);
    }
    for (const id of page.unpinnedButtonIds) held.add(id);
    for (const id of Object.keys(page.pinnedOverrides)) held.add(id);
  }
  const check = (id: string) => {
    if (!held.has(id)) findOwnButton(records, profileId, id);
  };
  if (Array.isArray(fields.buttons)) {
    for (const placement of fields.buttons as Fields[]) {
      const id = placedButtonId(placement);
      if (id === undefined) throw new RequestError("Each placement needs a button of the profile's library");
      check(id);
    }
  }
  if (Array.isArray(fields.unpinnedButtonIds)) {
    for (const id of fields.unpinnedButtonIds) {
      if (typeof id !== "string") throw new RequestError("unpinnedButtonIds must list button ids");
      check(id);
    }
  }
  if (isObject(fields.pinnedOverrides)) {
    for (const [id, override] of Object.entries(fields.pinnedOverrides)) {
      if (!isObject(override)) throw new RequestError("Each pinned override must be an object");
      check(id);
    }
  }
}

// Placements, hidden pins, overrides and pins of the given buttons go. Returns what changed.
export function dropButtonReferences(records: Records, buttonIds: ReadonlySet<string>): { pages: Page[]; profiles: Profile[] } {
  const pages: Page[] = [];
  for (const page of records.pages) {
    const buttons = page.buttons.filter((p) => !buttonIds.has(placedButtonId(p) ?? ""));
    const unpinned = page.unpinnedButtonIds.filter((id) => !buttonIds.has(id));
    const overridden = Object.keys(page.pinnedOverrides).filter((id) => buttonIds.has(id));
    if (buttons.length === page.buttons.length && unpinned.length === page.unpinnedButtonIds.length && overridden.length === 0) continue;
    page.buttons = buttons;
    page.unpinnedButtonIds = unpinned;
    for (const id of overridden) delete page.pinnedOverrides[id];
    pages.push(page);
  }
  const profiles: Profile[] = [];
  for (const profile of records.profiles) {
    const pins = profile.pinnedButtons.filter((ref) => !buttonIds.has(pinnedId(ref) ?? ""));
    if (pins.length === profile.pinnedButtons.length) continue;
    profile.pinnedButtons = pins;
    profiles.push(profile);
  }
  return { pages, profiles };
}

// The pages leave every page group; pins that came from them keep their button and
// geometry but no longer name them. Returns the profiles that changed.
export function dropPageReferences(records: Records, pageIds: ReadonlySet<string>): Profile[] {
  const changed: Profile[] = [];
  for (const profile of records.profiles) {
    let touched = false;
    const pins = profile.pinnedButtons.map((ref) => {
      if (!isObject(ref) || typeof ref.sourcePageId !== "string" || !pageIds.has(ref.sourcePageId)) return ref;
      touched = true;
      const { sourcePageId: _gone, ...kept } = ref;
      return kept as PinnedButtonRef;
    });
    const groups = Array.isArray(profile.pageGroups)
      ? profile.pageGroups.map((group: unknown) => {
          if (!isObject(group) || !Array.isArray(group.pageIds)) return group;
          const kept = group.pageIds.filter((id) => !(typeof id === "string" && pageIds.has(id)));
          if (kept.length === group.pageIds.length) return group;
          touched = true;
          return { ...group, pageIds: kept };
        })
      : profile.pageGroups;
    if (!touched) continue;
    profile.pinnedButtons = pins;
    profile.pageGroups = groups as typeof profile.pageGroups;
    changed.push(profile);
  }
  return changed;
}
