// The button library's groups: a button's group is its category, the groups a
// user made without buttons yet are kept beside them, and the list shows one
// bucket per group in name order.
import type { Button } from '../records/Button';

export const GENERAL = 'General';

const compareNames = (a: string, b: string) => a.localeCompare(b);

/** The group of a button: its category trimmed, "General" when that leaves nothing. */
export function groupOf(button: Pick<Button, 'category'>): string {
  const category = typeof button.category === 'string' ? button.category.trim() : '';
  return category || GENERAL;
}

/** Every group: the extra ones, the buttons' categories and "General", sorted. */
export function groupNames(buttons: readonly Button[], extraGroups: readonly string[]): string[] {
  const names = new Set<string>([GENERAL, ...extraGroups]);
  for (const button of buttons) names.add(groupOf(button));
  return [...names].sort(compareNames);
}

/** "Group <n>" with the smallest n that no group has. */
export function newGroupName(names: readonly string[]): string {
  const taken = new Set(names);
  let n = 1;
  while (taken.has(`Group ${n}`)) n++;
  return `Group ${n}`;
}

export interface GroupBucket {
  name: string;
  buttons: Button[];
}

/**
 * The buttons shown, in their order, put in buckets by group; every extra group
 * has one even when empty. Buckets come in name order.
 */
export function groupBuckets(shown: readonly Button[], extraGroups: readonly string[]): GroupBucket[] {
  const buckets = new Map<string, Button[]>();
  for (const name of extraGroups) if (!buckets.has(name)) buckets.set(name, []);
  for (const button of shown) {
    const group = groupOf(button);
    const bucket = buckets.get(group);
    if (bucket) bucket.push(button);
    else buckets.set(group, [button]);
  }
  return [...buckets.keys()].sort(compareNames).map((name) => ({ name, buttons: buckets.get(name)! }));
}

/**
 * The extra groups after a rename, the old name replaced where it stands (an
 * old name that is not among them changes nothing), or null when the new name
 * is empty or the same: then nothing is renamed.
 */
export function renamedGroups(extraGroups: readonly string[], from: string, text: string): { groups: string[]; to: string } | null {
  const to = text.trim();
  if (!to || to === from) return null;
  const groups: string[] = [];
  for (const name of extraGroups) {
    const next = name === from ? to : name;
    // A rename onto another group merges the two.
    if (!groups.includes(next)) groups.push(next);
  }
  return { groups, to };
}

/** The ids of the buttons in a group. */
export function buttonsInGroup(buttons: readonly Button[], group: string): string[] {
  return buttons.filter((b) => groupOf(b) === group).map((b) => b.id);
}
