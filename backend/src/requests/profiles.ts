// profile:* requests.

import { positionSchema, profileSchema, sizeSchema } from "../../../schemas";
import { RequestHandlers, RequestError, newId, requireChanges, requireList, requireShape, requireText, without } from "../request_kit";
import { Fields, PinnedButtonRef, Profile } from "../records";
import { RecordStore } from "../record_store";
import { findProfile, pinnedId, settlePageOrder } from "./lookups";
import { checkPageGroups, checkedPins, dropButtonReferences, dropPageReferences, findOwnButton, findOwnPage } from "./references";

function checkedName(value: unknown): string {
  if (typeof value !== "string" || value.trim() === "") throw new RequestError("Profile name is required");
  return value.trim();
}

// Fields a client may not set directly: ids, the creation time, and the page list on
// creation (pages join a profile through page:create).
const FIXED = ["id", "profileId", "created_at"];

function checkedChanges(changes: Fields): Fields {
  if ("name" in changes) changes.name = checkedName(changes.name);
  requireChanges(profileSchema, changes);
  return changes;
}

export function profileHandlers(store: RecordStore, onDeleted: (profileId: string) => Promise<void> = async () => {}): RequestHandlers {
  return {
    "profile:list": () => ({ success: true, profiles: store.data.profiles }),

    "profile:create": async (payload, ctx) => {
      const fields = checkedChanges(without(payload, ...FIXED, "pages"));
      const profile = await store.transact((records) => {
        const id = newId();
        const created: Profile = {
          description: "",
          pageGroups: [],
          triggers: [],
          ...fields,
          id,
          name: checkedName(payload.name),
          pages: [],
          pinnedButtons: Array.isArray(fields.pinnedButtons) ? checkedPins(records, id, fields.pinnedButtons) : [],
          created_at: new Date().toISOString(),
        };
        if (Array.isArray(created.pageGroups)) checkPageGroups(records, id, created.pageGroups);
        records.profiles.push(created);
        return created;
      });
      ctx.push("profile:created", { profile });
      return { success: true, profile };
    },

    "profile:update": async (payload, ctx) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      const changes = checkedChanges(without(payload, ...FIXED));
      const profile = await store.transact((records) => {
        const profile = findProfile(records, profileId);
        const { pages, ...rest } = changes;
        if (Array.isArray(rest.pinnedButtons)) rest.pinnedButtons = checkedPins(records, profileId, rest.pinnedButtons);
        if (Array.isArray(rest.pageGroups)) checkPageGroups(records, profileId, rest.pageGroups);
        Object.assign(profile, rest);
        if (pages !== undefined) settlePageOrder(records, profile, requireList(pages, "pages"));
        return profile;
      });
      ctx.push("profile:updated", { profile });
      return { success: true, profile };
    },

    // The profile's pages and library buttons go with it, and so does every reference
    // to them that other profiles' records still held.
    "profile:delete": async (payload, ctx) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      const removed = await store.transact((records) => {
        findProfile(records, profileId);
        const pageIds = records.pages.filter((p) => p.profileId === profileId).map((p) => p.id);
        const buttonIds = records.buttons.filter((b) => b.profileId === profileId).map((b) => b.id);
        records.profiles = records.profiles.filter((p) => p.id !== profileId);
        records.pages = records.pages.filter((p) => p.profileId !== profileId);
        records.buttons = records.buttons.filter((b) => b.profileId !== profileId);
        const { pages, profiles } = dropButtonReferences(records, new Set(buttonIds));
        const regrouped = dropPageReferences(records, new Set(pageIds));
        return { pageIds, buttonIds, pages, profiles: [...new Set([...profiles, ...regrouped])] };
      });
      for (const pageId of removed.pageIds) ctx.push("page:deleted", { pageId });
      for (const buttonId of removed.buttonIds) ctx.push("button:deleted", { buttonId });
      for (const page of removed.pages) ctx.push("page:updated", { page });
      for (const profile of removed.profiles) ctx.push("profile:updated", { profile });
      ctx.push("profile:deleted", { profileId });
      await onDeleted(profileId).catch((err: unknown) =>
        process.stderr.write(`Files of the deleted profile ${profileId} stay behind: ${(err as Error)?.message ?? err}\n`),
      );
      return { success: true };
    },

    // Profiles missing from the list keep their relative order after the listed ones.
    "profile:reorder": async (payload, ctx) => {
      const orderedIds = requireList(payload.orderedIds, "orderedIds");
      const profiles = await store.transact((records) => {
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
    "profile:pinButton": async (payload, ctx) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      const buttonId = requireText(payload, "buttonId", "Button id");
      const source = (["sourcePageId", "sourcePlacementSize", "sourcePlacementPosition"] as const).filter(
        (f) => payload[f] !== undefined && payload[f] !== null,
      );
      if (payload.sourcePageId !== undefined && payload.sourcePageId !== null && typeof payload.sourcePageId !== "string") {
        throw new RequestError("sourcePageId must be text");
      }
      if (payload.sourcePlacementSize != null) requireShape(sizeSchema, payload.sourcePlacementSize, "sourcePlacementSize");
      if (payload.sourcePlacementPosition != null) requireShape(positionSchema, payload.sourcePlacementPosition, "sourcePlacementPosition");
      const ref: PinnedButtonRef =
        source.length === 0
          ? buttonId
          : (Object.fromEntries([["buttonId", buttonId], ...source.map((f) => [f, payload[f]])]) as PinnedButtonRef);
      const profile = await store.transact((records) => {
        const profile = findProfile(records, profileId);
        findOwnButton(records, profileId, buttonId);
        if (typeof payload.sourcePageId === "string") findOwnPage(records, profileId, payload.sourcePageId);
        const at = profile.pinnedButtons.findIndex((r) => pinnedId(r) === buttonId);
        const rest = profile.pinnedButtons.filter((r) => pinnedId(r) !== buttonId);
        rest.splice(at < 0 ? rest.length : at, 0, ref);
        profile.pinnedButtons = rest;
        return profile;
      });
      ctx.push("profile:updated", { profile });
      return { success: true, profile };
    },

    // A pinned id always comes off; an id that is not pinned must be one of the profile's buttons.
    "profile:unpinButton": async (payload, ctx) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      const buttonId = requireText(payload, "buttonId", "Button id");
      const profile = await store.transact((records) => {
        const profile = findProfile(records, profileId);
        const rest = profile.pinnedButtons.filter((r) => pinnedId(r) !== buttonId);
        if (rest.length === profile.pinnedButtons.length) findOwnButton(records, profileId, buttonId);
        else profile.pinnedButtons = rest;
        return profile;
      });
      ctx.push("profile:updated", { profile });
      return { success: true, profile };
    },
  };
}
