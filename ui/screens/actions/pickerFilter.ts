// What the action type picker (and the macro's add-step list) lists for a
// query: whole groups whose label matches, else the items whose label does;
// groups left empty are dropped.

interface Group<Item extends { label: string }> {
  label: string;
  items: readonly Item[];
}

export function filterCatalog<Item extends { label: string }>(catalog: readonly Group<Item>[], query: string): readonly Group<Item>[] {
  const q = query.trim().toLowerCase();
  if (q === '') return catalog;
  const groups: Group<Item>[] = [];
  for (const group of catalog) {
    const items = group.label.toLowerCase().includes(q) ? group.items : group.items.filter((i) => i.label.toLowerCase().includes(q));
    if (items.length > 0) groups.push(items === group.items ? group : { label: group.label, items });
  }
  return groups;
}

/** A collapsed group hides its items, except while a query is typed. */
export function shownItems<Item extends { label: string }>(group: Group<Item>, collapsed: ReadonlySet<string>, query: string): readonly Item[] {
  if (query.trim() === '' && collapsed.has(group.label)) return [];
  return group.items;
}
