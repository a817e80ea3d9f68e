// A profile as a bundle: its record, its pages in order and its button library, with
// the ids it had. Installing one makes a new profile: every id is new, and every
// reference inside the bundle (page order, groups, pins, placements, hidden pins,
// overrides, page and profile targets of actions) follows its record to the new id.

import { buttonSchema, pageSchema, profileSchema } from "../../schemas";
import type { BundleScript } from "../../protocol";
import { MAX_BUNDLE_PROFILE_BYTES, megabytes } from "./limits";
import { Button, Fields, Page, PinnedButtonRef, Placement, Profile, Records, isObject } from "./records";
import { bundleEntryJson, bundleRefusal } from "./bundle_file";
import { newId } from "./request_kit";
import { findProfile, pagesInOrder, pinnedId } from "./requests/lookups";

export const PROFILE_ENTRY = "profile.json";

export interface ProfileContent {
  profile: Fields;
  pages: Fields[];
  buttons: Fields[];
}

export function profileContent(records: Readonly<Records>, profileId: string): ProfileContent {
  const profile = findProfile(records as Records, profileId);
  return {
    profile: { ...profile },
    pages: pagesInOrder(records, profile).map((p) => ({ ...p })),
    buttons: records.buttons.filter((b) => b.profileId === profileId).map((b) => ({ ...b })),
  };
}

export function profileEntryData(content: ProfileContent): Buffer {
  return Buffer.from(JSON.stringify(content), "utf8");
}

export function parseProfileEntry(data: Buffer | undefined): ProfileContent {
  const value = bundleEntryJson(data, PROFILE_ENTRY, MAX_BUNDLE_PROFILE_BYTES, `is larger than ${megabytes(MAX_BUNDLE_PROFILE_BYTES)}`);
  if (!isObject(value) || !isObject(value.profile) || !Array.isArray(value.pages) || !Array.isArray(value.buttons)) {
    throw bundleRefusal(`its ${PROFILE_ENTRY} does not hold a profile with its pages and buttons`);
  }
  if (![...value.pages, ...value.buttons].every(isObject)) throw bundleRefusal(`its ${PROFILE_ENTRY} holds pages or buttons that are not records`);
  return { profile: value.profile, pages: value.pages as Fields[], buttons: value.buttons as Fields[] };
}

// Every Script action anywhere in the profile (library buttons, the copies placements
// carry, second looks, overrides), each button once.
export function profileScripts(content: ProfileContent): BundleScript[] {
  const found = new Map<string, BundleScript>();
  const pending: unknown[] = [content];
  while (pending.length > 0) {
    const item = pending.pop();
    if (Array.isArray(item)) {
      pending.push(...item);
    } else if (isObject(item)) {
      if (item.action === "script") {
        const config = isObject(item.actionConfig) ? item.actionConfig : {};
        const script = typeof config.script === "string" ? config.script : "";
        const buttonName = typeof item.name === "string" ? item.name : typeof item.label === "string" ? item.label : "";
        const key = JSON.stringify([typeof item.id === "string" ? item.id : buttonName, script]);
        if (!found.has(key)) found.set(key, { buttonName, script });
      }
      pending.push(...Object.values(item));
    }
  }
  return [...found.values()].reverse();
}

function checked<T>(schema: { problem(value: unknown, at: string): string | null }, value: Fields, what: string): T {
  const problem = schema.problem(value, what);
  if (problem) throw bundleRefusal(`its profile is not valid: ${problem}`);
  return value as T;
}

export interface InstalledProfile {
  profile: Profile;
  pages: Page[];
  buttons: Button[];
}

// Adds the bundle's profile to the records under new ids; throws before changing
// anything when a record of it is not valid.
export function installProfile(records: Records, content: ProfileContent, now = new Date()): InstalledProfile {
  const profileId = newId();
  const oldProfileId = content.profile.id;
  const pageIds = new Map<string, string>();
  for (const page of content.pages) if (typeof page.id === "string") pageIds.set(page.id, newId());
  const buttonIds = new Map<string, string>();
  for (const button of content.buttons) if (typeof button.id === "string" && !buttonIds.has(button.id)) buttonIds.set(button.id, newId());

  // An action that names a page or this profile of the bundle names the new one.
  const retarget = (face: Fields): Fields => {
    if (!isObject(face.actionConfig)) return face;
    const config = { ...face.actionConfig };
    if (face.action === "navigate_page" && typeof config.targetPageId === "string" && pageIds.has(config.targetPageId)) {
      config.targetPageId = pageIds.get(config.targetPageId);
    }
    if (face.action === "switch_profile" && config.profileId === oldProfileId) config.profileId = profileId;
    return { ...face, actionConfig: config };
  };
  const rebutton = (button: Fields, id: string): Fields => {
    const copy = retarget({ ...button, id, profileId });
    if (isObject(copy.toggleButtonB)) copy.toggleButtonB = retarget(copy.toggleButtonB);
    return copy;
  };

  const buttons: Button[] = [];
  const seen = new Set<string>();
  for (const button of content.buttons) {
    const id = typeof button.id === "string" ? buttonIds.get(button.id)! : newId();
    if (seen.has(id)) continue;
    seen.add(id);
    buttons.push(checked<Button>(buttonSchema, rebutton(button, id), "button"));
  }
  // A placed button the library lacks joins it, so every placement names a library button.
  const libraryId = (button: Fields): string => {
    const old = typeof button.id === "string" ? button.id : null;
    if (old && buttonIds.has(old)) return buttonIds.get(old)!;
    const id = newId();
    if (old) buttonIds.set(old, id);
    buttons.push(checked<Button>(buttonSchema, rebutton(button, id), "button"));
    return id;
  };

  const pages: Page[] = content.pages.map((page) => {
    const id = typeof page.id === "string" ? pageIds.get(page.id)! : newId();
    const placements = Array.isArray(page.buttons) ? page.buttons.filter(isObject) : [];
    const overrides = isObject(page.pinnedOverrides) ? page.pinnedOverrides : {};
    const copy: Fields = {
      ...page,
      id,
      profileId,
      buttons: placements.map((p): Placement => {
        const button = isObject(p.button) ? p.button : {};
        const { _isPinned: _pinned, _sourceButtonId: _source, ...placement } = p;
        return { ...placement, id: newId(), button: rebutton(button, libraryId(button)) } as Placement;
      }),
      unpinnedButtonIds: (Array.isArray(page.unpinnedButtonIds) ? page.unpinnedButtonIds : []).flatMap((b) =>
        typeof b === "string" && buttonIds.has(b) ? [buttonIds.get(b)!] : [],
      ),
      pinnedOverrides: Object.fromEntries(
        Object.entries(overrides).flatMap(([b, o]) => {
          if (!buttonIds.has(b) || !isObject(o)) return [];
          return [[buttonIds.get(b)!, isObject(o.button) ? { ...o, button: retarget(o.button) } : o]];
        }),
      ),
    };
    return checked<Page>(pageSchema, copy, "page");
  });

  const order = Array.isArray(content.profile.pages) ? content.profile.pages : [];
  const ordered = order.flatMap((old) => (typeof old === "string" && pageIds.has(old) ? [pageIds.get(old)!] : []));
  for (const page of pages) if (!ordered.includes(page.id)) ordered.push(page.id);
  const groups = Array.isArray(content.profile.pageGroups) ? content.profile.pageGroups.filter(isObject) : [];
  const grouped = new Set<string>();
  const profile = checked<Profile>(
    profileSchema,
    {
      ...content.profile,
      id: profileId,
      name: typeof content.profile.name === "string" && content.profile.name.trim() !== "" ? content.profile.name : "Installed profile",
      pages: ordered,
      pageGroups: groups.map((g) => ({
        ...g,
        id: newId(),
        pageIds: (Array.isArray(g.pageIds) ? g.pageIds : []).flatMap((old) => {
          const id = typeof old === "string" ? pageIds.get(old) : undefined;
          if (!id || grouped.has(id)) return [];
          grouped.add(id);
          return [id];
        }),
      })),
      pinnedButtons: (Array.isArray(content.profile.pinnedButtons) ? content.profile.pinnedButtons : []).flatMap((ref): PinnedButtonRef[] => {
        const old = pinnedId(ref);
        if (old === undefined || !buttonIds.has(old)) return [];
        if (typeof ref === "string") return [buttonIds.get(old)!];
        const { sourcePageId, ...rest } = ref as Fields;
        const source = typeof sourcePageId === "string" ? pageIds.get(sourcePageId) : undefined;
        return [{ ...rest, buttonId: buttonIds.get(old)!, ...(source ? { sourcePageId: source } : {}) }];
      }),
      triggers: Array.isArray(content.profile.triggers) ? content.profile.triggers : [],
      created_at: now.toISOString(),
    },
    "profile",
  );

  records.profiles.push(profile);
  records.pages.push(...pages);
  records.buttons.push(...(buttons as Button[]));
  return { profile, pages, buttons };
}
