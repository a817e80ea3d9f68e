import type { Button } from '../records/Button';
import type { Page, PinnedOverride, Placement, Position, Size } from '../records/Page';
import type { Profile } from '../records/Profile';

export type ButtonLookup = (buttonId: string) => Button | null | undefined;

const DEFAULT_POSITION: Position = { x: 0, y: 0 };
const DEFAULT_SIZE: Size = { width: 10, height: 10 };

function isPlainObject(v: unknown): v is Record<string, unknown> {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

/** The placements a page shows: its own, then a copy of each pinned button it does not hide or hold. */
export function mergePinnedButtons(
  page: Page | null | undefined,
  profile: Profile | null | undefined,
  lookupButton: ButtonLookup,
): Placement[] {
  if (!page) return [];

  const own = (Array.isArray(page.buttons) ? page.buttons : []).filter(Boolean) as Placement[];
  const hidden = new Set(Array.isArray(page.unpinnedButtonIds) ? page.unpinnedButtonIds : []);
  const overrides = isPlainObject(page.pinnedOverrides) ? (page.pinnedOverrides as Record<string, PinnedOverride>) : {};
  const placed = new Set(own.map((p) => p.button?.id).filter((id) => id !== undefined));

  const pinned: Placement[] = [];
  const entries = Array.isArray(profile?.pinnedButtons) ? profile!.pinnedButtons : [];
  for (const entry of entries) {
    const ref = typeof entry === 'string' ? { buttonId: entry } : entry;
    if (!ref || typeof ref !== 'object') continue;
    const buttonId = ref.buttonId;
    if (!buttonId || hidden.has(buttonId) || placed.has(buttonId)) continue;
    if ('sourcePageId' in ref && ref.sourcePageId === page.id) continue;

    const found = lookupButton(buttonId);
    if (!found) continue;

    const override: PinnedOverride = isPlainObject(overrides[buttonId]) ? overrides[buttonId] : {};
    const button = isPlainObject(override.button) ? ({ ...found, ...override.button } as Button) : found;
    const position =
      override.position ?? ('sourcePlacementPosition' in ref ? ref.sourcePlacementPosition : undefined) ?? DEFAULT_POSITION;
    const size = override.size ?? ('sourcePlacementSize' in ref ? ref.sourcePlacementSize : undefined) ?? DEFAULT_SIZE;

    pinned.push({
      id: `pinned-${buttonId}`,
      button,
      position: { ...position },
      size: { ...size },
      _isPinned: true,
      _sourceButtonId: buttonId,
    });
  }
  return [...own, ...pinned];
}
