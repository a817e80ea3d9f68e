// button:* requests: the button library of each profile.

import { buttonSchema } from "../../../schemas";
import { RequestHandlers, newId, optionalText, requireChanges, requireText, without } from "../request_kit";
import { Button } from "../records";
import { RecordStore } from "../record_store";
import { findButton, findProfile } from "./lookups";
import { dropButtonReferences } from "./references";

export function buttonHandlers(store: RecordStore): RequestHandlers {
  return {
    // Without a profile id: every library button.
    "button:list": (payload) => {
      const profileId = optionalText(payload, "profileId");
      const buttons = profileId ? store.data.buttons.filter((b) => b.profileId === profileId) : store.data.buttons;
      return { success: true, buttons };
    },

    // Every library button belongs to a profile.
    "button:create": async (payload, ctx) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      const fields = without(payload, "id", "buttonId");
      requireChanges(buttonSchema, fields);
      const button = await store.transact((records) => {
        findProfile(records, profileId);
        const button: Button = { ...fields, id: newId(), profileId };
        records.buttons.push(button);
        return button;
      });
      ctx.push("button:created", { button });
      return { success: true, button };
    },

    // A shallow change set: nested records arrive whole and replace the stored ones.
    "button:update": async (payload, ctx) => {
      const buttonId = requireText(payload, "buttonId", "Button id");
      const changes = without(payload, "id", "buttonId", "profileId");
      requireChanges(buttonSchema, changes);
      const button = await store.transact((records) => {
        const button = findButton(records, buttonId);
        Object.assign(button, changes);
        return button;
      });
      ctx.push("button:updated", { button });
      return { success: true, button };
    },

    // The button's placements, pins, hidden pins and overrides go with it; every changed
    // page and profile is pushed.
    "button:delete": async (payload, ctx) => {
      const buttonId = requireText(payload, "buttonId", "Button id");
      const changed = await store.transact((records) => {
        findButton(records, buttonId);
        records.buttons = records.buttons.filter((b) => b.id !== buttonId);
        return dropButtonReferences(records, new Set([buttonId]));
      });
      for (const page of changed.pages) ctx.push("page:updated", { page });
      for (const profile of changed.profiles) ctx.push("profile:updated", { profile });
      ctx.push("button:deleted", { buttonId });
      return { success: true };
    },
  };
}
