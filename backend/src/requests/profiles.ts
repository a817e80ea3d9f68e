// profile:* requests.

import { RequestHandlers, RequestError, newId, requireList, requireText, without } from "../request_kit";
import { Fields, PinnedButtonRef, Profile, isObject } from "../records";
import { RecordStore } from "../record_store";
import { findButton, findProfile, pinnedId, settlePageOrder } from "./lookups";

function checkedName(value: unknown): string {
  if (typeof value !== "string" || value.trim() === "") throw new RequestError("Profile name is required");
  return value.trim();
}

// Fields a client may not set directly: ids, the creation time, and the page list on
// creation (pages join a profile through page:create).
const FIXED = ["id", "profileId", "created_at"];

function checkedChanges(changes: Fields): Fields {
  for (const list of ["pageGroups", "pinnedButtons", "triggers"]) {
    if (list in changes && changes[list] !== undefined) requireList(changes[list], list);
  }
  if ("name" in changes) changes.name = checkedName(changes.name);
  return changes;
}

export function profileHandlers(store: RecordStore): RequestHandlers {
  return {
    "profile:list": () => ({ success: true, profiles: store.data.profiles }),

    "profile:create": (payload, ctx) => {
      const fields = checkedChanges(without(payload, ...FIXED, "pages"));
      const profile = store.transact((records) => {
        const created: Profile = {
          description: "",
          pageGroups: [],
          triggers: [],
          ...fields,
          id: newId(),
          name: checkedName(payload.name),
          pages: [],
          pinnedButtons: Array.isArray(fields.pinnedButtons) ? (fields.pinnedButtons as PinnedButtonRef[]) : [],
          created_at: new Date().toISOString(),
        };
        records.profiles.push(created);
        return created;
      });
      ctx.push("profile:created", { profile });
      return { success: true, profile };
    },

    "profile:update": (payload, ctx) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      const changes = checkedChanges(without(payload, ...FIXED));
      const profile = store.transact((records) => {
        const profile = findProfile(records, profileId);
        const { pages, ...rest } = changes;
        Object.assign(profile, rest);
        if (pages !== undefined) settlePageOrder(records, profile, requireList(pages, "pages"));
        return profile;
      });
      ctx.push("profile:updated", { profile });
      return { success: true, profile };
    },

    // The profile's pages and library buttons go with it.
    "profile:delete": (payload, ctx) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      const removed = store.transact((records) => {
        findProfile(records, profileId);
        const pageIds = records.pages.filter((p) => p.profileId === profileId).map((p) => p.id);
        const buttonIds = records.buttons.filter((b) => b.profileId === profileId).map((b) => b.id);
        records.profiles = records.profiles.filter((p) => p.id !== profileId);
        records.pages = records.pages.filter((p) => p.profileId !== profileId);
        records.buttons = records.buttons.filter((b) => b.profileId !== profileId);
        return { pageIds, buttonIds };
      });
      for (const pageId of removed.pageIds) ctx.push("page:deleted", { pageId });
      for (const buttonId of removed.buttonIds) ctx.push("button:deleted", { buttonId });
      ctx.push("profile:deleted", { profileId });
      return { success: true };
    },

    // Profiles missing from the list keep their relative order after the listed ones.
    "profile:reorder": (payload, ctx) => {
      const orderedIds = requireList(payload.orderedIds, "orderedIds");
      const profiles = store.transact((records) => {
        const byId = new Map(records.profiles.map((p) => [p.id, p]));
        const ordered: Profile[] = [];
        for (const id of orderedIds) {
          const profile = typeof id === "string" ? byId.get(id) : undefined;
          if (profile && !ordered.includes(profile)) ordered.push(profile);
        }
        for (const profile of records.profiles) if (!ordered.includes(profile)) ordered.push(profile);
        records.profiles = ordered;
        return ordered;
      });
      ctx.push("profile:reordered", { profiles });
      return { success: true, profiles };
    },

    // Pinning again replaces the earlier entry in its place (new source geometry).
    "profile:pinButton": (payload, ctx) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      const buttonId = requireText(payload, "buttonId", "Button id");
      const source = (["sourcePageId", "sourcePlacementSize", "sourcePlacementPosition"] as const).filter(
        (f) => payload[f] !== undefined && payload[f] !== null,
      );
      if (payload.sourcePageId !== undefined && typeof payload.sourcePageId !== "string") {
        throw new RequestError("sourcePageId must be text");
      }
      for (const f of ["sourcePlacementSize", "sourcePlacementPosition"] as const) {
        if (payload[f] !== undefined && payload[f] !== null && !isObject(payload[f])) throw new RequestError(`${f} must be an object`);
      }
      const ref: PinnedButtonRef =
        source.length === 0
          ? buttonId
          : (Object.fromEntries([["buttonId", buttonId], ...source.map((f) => [f, payload[f]])]) as PinnedButtonRef);
      const profile = store.transact((records) => {
        const profile = findProfile(records, profileId);
        findButton(records, buttonId);
        const at = profile.pinnedButtons.findIndex((r) => pinnedId(r) === buttonId);
        const rest = profile.pinnedButtons.filter((r) => pinnedId(r) !== buttonId);
        rest.splice(at < 0 ? rest.length : at, 0, ref);
        profile.pinnedButtons = rest;
        return profile;
      });
      ctx.push("profile:updated", { profile });
      return { success: true, profile };
    },

    "profile:unpinButton": (payload, ctx) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      const buttonId = requireText(payload, "buttonId", "Button id");
      const profile = store.transact((records) => {
        const profile = findProfile(records, profileId);
        profile.pinnedButtons = profile.pinnedButtons.filter((r) => pinnedId(r) !== buttonId);
        return profile;
      });
      ctx.push("profile:updated", { profile });
      return { success: true, profile };
    },
  };
}
