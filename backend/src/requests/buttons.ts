// button:* requests: the button library of each profile.

import { RequestHandlers, newId, optionalText, requireText, without } from "../request_kit";
import { Button } from "../records";
import { RecordStore } from "../record_store";
import { findButton, findProfile, pinnedId } from "./lookups";

export function buttonHandlers(store: RecordStore): RequestHandlers {
  return {
    // Without a profile id: every library button.
    "button:list": (payload) => {
      const profileId = optionalText(payload, "profileId");
      const buttons = profileId ? store.data.buttons.filter((b) => b.profileId === profileId) : store.data.buttons;
      return { success: true, buttons };
    },

    "button:create": (payload, ctx) => {
      const profileId = optionalText(payload, "profileId");
      const button = store.transact((records) => {
        if (profileId) findProfile(records, profileId);
        const button: Button = { ...without(payload, "id", "buttonId"), id: newId() };
        records.buttons.push(button);
        return button;
      });
      ctx.push("button:created", { button });
      return { success: true, button };
    },

    // A shallow change set: nested records arrive whole and replace the stored ones.
    "button:update": (payload, ctx) => {
      const buttonId = requireText(payload, "buttonId", "Button id");
      const changes = without(payload, "id", "buttonId", "profileId");
      const button = store.transact((records) => {
        const button = findButton(records, buttonId);
        Object.assign(button, changes);
        return button;
      });
      ctx.push("button:updated", { button });
      return { success: true, button };
    },

    // The button's placements and pins go with it; every changed page and profile is pushed.
    "button:delete": (payload, ctx) => {
      const buttonId = requireText(payload, "buttonId", "Button id");
      const changed = store.transact((records) => {
        findButton(records, buttonId);
        records.buttons = records.buttons.filter((b) => b.id !== buttonId);
        const pages = records.pages.filter((page) => page.buttons.some((p) => p.button.id === buttonId));
        for (const page of pages) page.buttons = page.buttons.filter((p) => p.button.id !== buttonId);
        const profiles = records.profiles.filter((profile) => profile.pinnedButtons.some((r) => pinnedId(r) === buttonId));
        for (const profile of profiles) profile.pinnedButtons = profile.pinnedButtons.filter((r) => pinnedId(r) !== buttonId);
        return { pages, profiles };
      });
      for (const page of changed.pages) ctx.push("page:updated", { page });
      for (const profile of changed.profiles) ctx.push("profile:updated", { profile });
      ctx.push("button:deleted", { buttonId });
      return { success: true };
    },
  };
}
