// page:* requests: pages, their placements and the per-page state of pinned buttons.

import { buttonSchema, pageSchema, pinnedOverrideSchema } from "../../../schemas";
import { RequestContext, RequestHandlers, RequestError, geometry, newId, requireChanges, requireList, requireShape, requireText, without } from "../request_kit";
import { Button, Fields, Page, Placement, Records, isObject } from "../records";
import { RecordStore } from "../record_store";
import { byId, findPage, findProfile, pagesInOrder, pinnedId, settlePageOrder } from "./lookups";
import { checkPageReferences, dropPageReferences, findOwnButton } from "./references";

const POSITION = ["x", "y"] as const;
const SIZE = ["width", "height"] as const;

function checkedPlacements(value: unknown): Placement[] {
  return requireList(value, "buttons").map((entry) => {
    if (!isObject(entry) || !isObject(entry.button)) throw new RequestError("Each placement needs a button");
    return {
      ...entry,
      id: typeof entry.id === "string" && entry.id !== "" ? entry.id : newId(),
      button: entry.button as Button,
      position: geometry(entry.position, POSITION, "position", { x: 0, y: 0 }),
      size: geometry(entry.size, SIZE, "size", { width: 10, height: 10 }),
    };
  });
}

// Placements get their id and geometry defaults first, then every field its shape.
function checkedPageFields(fields: Fields): Fields {
  if (fields.buttons !== undefined) fields.buttons = checkedPlacements(fields.buttons);
  requireChanges(pageSchema, fields);
  return fields;
}

// A button as a placement carries it, or the part of one that a change names.
const partialButton = buttonSchema.partial();

function findPlacement(page: Page, placementId: string): Placement {
  const placement = byId(page.buttons, placementId);
  if (!placement) throw new RequestError("Button not found on page");
  return placement;
}

const PINNED_PREFIX = "pinned-";

// The editor shows a profile's pinned buttons on every page as "pinned-<button id>"
// placements. Such an id, when no placement of the page has it, names the pinned
// button as this page shows it: the library id, or null when it is no such id.
function pinnedOnPage(records: Records, page: Page, placementId: string): string | null {
  if (!placementId.startsWith(PINNED_PREFIX) || page.buttons.some((p) => p.id === placementId)) return null;
  const buttonId = placementId.slice(PINNED_PREFIX.length);
  const profile = findProfile(records, page.profileId);
  const pinned = profile.pinnedButtons.some((ref) => pinnedId(ref) === buttonId);
  if (!pinned || page.unpinnedButtonIds.includes(buttonId)) throw new RequestError("Button not found on page");
  return buttonId;
}

// Parts of an override that are given replace those stored; the button part is merged.
function setOverride(page: Page, buttonId: string, next: Fields): void {
  const old = Object.hasOwn(page.pinnedOverrides, buttonId) ? page.pinnedOverrides[buttonId] : {};
  const button = next.button ? { ...(isObject(old.button) ? old.button : {}), ...(next.button as Fields) } : old.button;
  page.pinnedOverrides[buttonId] = { ...old, ...next, ...(button ? { button } : {}) };
}

// A button that is not in the library yet (no id, or an id the library does not know)
// joins the profile's library under a new id before it is placed. Another profile's
// button is not placed.
function libraryCopy(records: Records, page: Page, button: Fields): { copy: Button; created: Button | null } {
  const known = typeof button.id === "string" ? records.buttons.find((b) => b.id === button.id) : undefined;
  if (known) {
    findOwnButton(records, page.profileId, known.id);
    return { copy: { ...button } as Button, created: null };
  }
  const created: Button = { ...button, id: newId(), profileId: page.profileId };
  records.buttons.push(created);
  return { copy: { ...created }, created };
}

export function pageHandlers(store: RecordStore): RequestHandlers {
  // Runs a change of one page and pushes the changed page.
  const changePage = async (
    payload: { readonly pageId?: unknown },
    ctx: RequestContext,
    change: (page: Page, records: Records) => void,
  ): Promise<{ success: true; page: Page }> => {
    const pageId = requireText(payload, "pageId", "Page id");
    const page = await store.transact((records) => {
      const page = findPage(records, pageId);
      change(page, records);
      return page;
    });
    ctx.push("page:updated", { page });
    return { success: true, page };
  };

  return {
    "page:list": (payload) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      const profile = findProfile(store.data as Records, profileId);
      return { success: true, pages: pagesInOrder(store.data, profile) };
    },

    "page:get": (payload) => {
      const pageId = requireText(payload, "pageId", "Page id");
      return { success: true, page: findPage(store.data as Records, pageId) };
    },

    "page:create": async (payload, ctx) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      const fields = checkedPageFields(without(payload, "id", "pageId", "profileId"));
      const { page, profile } = await store.transact((records) => {
        const profile = findProfile(records, profileId);
        checkPageReferences(records, profileId, null, fields);
        const page: Page = {
          tags: [],
          unpinnedButtonIds: [],
          pinnedOverrides: {},
          ...fields,
          buttons: (fields.buttons as Placement[] | undefined) ?? [],
          id: newId(),
          profileId,
        } as Page;
        records.pages.push(page);
        profile.pages.push(page.id);
        return { page, profile };
      });
      ctx.push("page:created", { page });
      ctx.push("profile:updated", { profile });
      return { success: true, page };
    },

    "page:update": (payload, ctx) => {
      const changes = checkedPageFields(without(payload, "id", "pageId", "profileId"));
      return changePage(payload, ctx, (page, records) => {
        checkPageReferences(records, page.profileId, page, changes);
        Object.assign(page, changes);
      });
    },

    // The page leaves its profile's page list, page groups and the pins made from it.
    "page:delete": async (payload, ctx) => {
      const pageId = requireText(payload, "pageId", "Page id");
      const profiles = await store.transact((records) => {
        const page = findPage(records, pageId);
        records.pages = records.pages.filter((p) => p.id !== pageId);
        const owner = records.profiles.find((p) => p.id === page.profileId);
        if (owner) settlePageOrder(records, owner, owner.pages);
        return [...new Set([...(owner ? [owner] : []), ...dropPageReferences(records, new Set([pageId]))])];
      });
      ctx.push("page:deleted", { pageId });
      for (const profile of profiles) ctx.push("profile:updated", { profile });
      return { success: true };
    },

    // A button new to the library is pushed before the page that places it.
    "page:addButton": async (payload, ctx) => {
      const pageId = requireText(payload, "pageId", "Page id");
      if (!isObject(payload.button)) throw new RequestError("A button to place is required");
      requireShape(partialButton, payload.button, "button");
      const position = geometry(payload.position, POSITION, "position", { x: 0, y: 0 });
      const size = geometry(payload.size, SIZE, "size", { width: 10, height: 10 });
      const { page, created } = await store.transact((records) => {
        const page = findPage(records, pageId);
        const library = libraryCopy(records, page, payload.button as Fields);
        page.buttons.push({ id: newId(), button: library.copy, position, size });
        return { page, created: library.created };
      });
      if (created) ctx.push("button:created", { button: created });
      ctx.push("page:updated", { page });
      return { success: true, page };
    },

    // Either the placement's whole merged button copy, or its geometry, or both.
    "page:updateButton": (payload, ctx) => {
      const placementId = requireText(payload, "placementId", "Placement id");
      if (payload.button !== undefined && !isObject(payload.button)) throw new RequestError("button must be an object");
      if (payload.button !== undefined) requireShape(partialButton, payload.button, "button");
      return changePage(payload, ctx, (page, records) => {
        // A pinned button's geometry or look, changed on this page only: its override here.
        const pinned = pinnedOnPage(records, page, placementId);
        if (pinned) {
          const next: Fields = {};
          if (payload.position !== undefined) next.position = geometry(payload.position, POSITION, "position", { x: 0, y: 0 });
          if (payload.size !== undefined) next.size = geometry(payload.size, SIZE, "size", { width: 10, height: 10 });
          if (isObject(payload.button)) next.button = without(payload.button, "id");
          return setOverride(page, pinned, next);
        }
        const placement = findPlacement(page, placementId);
        if (isObject(payload.button)) {
          if (payload.button.id !== undefined && payload.button.id !== placement.button.id) {
            throw new RequestError("A placement keeps its button: its id cannot change");
          }
          placement.button = { ...placement.button, ...payload.button };
        }
        if (payload.position !== undefined) placement.position = geometry(payload.position, POSITION, "position", placement.position);
        if (payload.size !== undefined) placement.size = geometry(payload.size, SIZE, "size", placement.size);
      });
    },

    "page:removeButton": (payload, ctx) => {
      const placementId = requireText(payload, "placementId", "Placement id");
      return changePage(payload, ctx, (page, records) => {
        // A pinned button leaves this page only: it stays pinned on the others.
        const pinned = pinnedOnPage(records, page, placementId);
        if (pinned) return void page.unpinnedButtonIds.push(pinned);
        findPlacement(page, placementId);
        page.buttons = page.buttons.filter((p) => p.id !== placementId);
      });
    },

    "page:unpinFromPage": (payload, ctx) => {
      const buttonId = requireText(payload, "buttonId", "Button id");
      return changePage(payload, ctx, (page, records) => {
        if (page.unpinnedButtonIds.includes(buttonId)) return;
        findOwnButton(records, page.profileId, buttonId);
        page.unpinnedButtonIds.push(buttonId);
      });
    },

    "page:setPinnedOverride": (payload, ctx) => {
      const buttonId = requireText(payload, "buttonId", "Button id");
      const partial = payload.partialButton;
      if (!isObject(partial)) throw new RequestError("partialButton must be an object");
      requireShape(pinnedOverrideSchema, partial, "partialButton");
      const next: Fields = {};
      if (partial.position !== undefined) next.position = geometry(partial.position, POSITION, "position", { x: 0, y: 0 });
      if (partial.size !== undefined) next.size = geometry(partial.size, SIZE, "size", { width: 10, height: 10 });
      if (partial.button !== undefined) {
        if (!isObject(partial.button)) throw new RequestError("partialButton.button must be an object");
        next.button = partial.button;
      }
      return changePage(payload, ctx, (page, records) => {
        findOwnButton(records, page.profileId, buttonId);
        setOverride(page, buttonId, next);
      });
    },

    // An override that is there always goes; otherwise the id must be one of the profile's buttons.
    "page:resetPinnedOverride": (payload, ctx) => {
      const buttonId = requireText(payload, "buttonId", "Button id");
      return changePage(payload, ctx, (page, records) => {
        if (!Object.hasOwn(page.pinnedOverrides, buttonId)) findOwnButton(records, page.profileId, buttonId);
        else delete page.pinnedOverrides[buttonId];
      });
    },
  };
}
