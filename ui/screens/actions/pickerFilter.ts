// What the action type picker lists for a query: whole groups whose label
// matches, else the items whose label does; groups left empty are dropped.
import type { ActionCatalogGroup, ActionCatalogItem } from '../../core/actions/catalog';

export function filterCatalog(catalog: readonly ActionCatalogGroup[], query: string): readonly ActionCatalogGroup[] {
  const q = query.trim().toLowerCase();
  if (q === '') return catalog;
  const groups: ActionCatalogGroup[] = [];
  for (const group of catalog) {
    const items = group.label.toLowerCase().includes(q) ? group.items : group.items.filter((i) => i.label.toLowerCase().includes(q));
    if (items.length > 0) groups.push(items === group.items ? group : { label: group.label, items });
  }
  return groups;
}

/** A collapsed group hides its items, except while a query is typed. */
export function shownItems(group: ActionCatalogGroup, collapsed: ReadonlySet<string>, query: string): readonly ActionCatalogItem[] {
  if (query.trim() === '' && collapsed.has(group.label)) return [];
  return group.items;
}
