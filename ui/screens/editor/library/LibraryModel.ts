// The button library's lists kept in local storage (the manual order, the
// profile's groups without buttons yet and its collapsed groups) and the
// operations that change a button's group. Groups live as each button's
// category: renaming or deleting one writes its buttons one after the other.
import type { Button } from '../../../core/records/Button';
import { GENERAL, buttonsInGroup, groupNames, newGroupName, renamedGroups } from '../../../core/library/groups';
import { ORDER_KEY, collapsedKey, groupsKey, readList, writeList } from '../../../core/library/libraryStorage';
import { withNewIds, withoutId } from '../../../core/library/ordering';
import type { ButtonStore } from '../../../core/stores/ButtonStore';
import { StoreBase } from '../../../core/stores/StoreBase';

export type LibraryButtons = Pick<ButtonStore, 'updateButton' | 'deleteButton'>;

export class LibraryModel extends StoreBase {
  private profileId: string | null = null;
  private extra: readonly string[] = [];
  private collapsedGroups: readonly string[] = [];
  private orderList: readonly string[];

  constructor(
    private readonly buttons: LibraryButtons,
    private readonly storage: Storage | null,
  ) {
    super();
    this.orderList = readList(storage, ORDER_KEY);
  }

  get extraGroups(): readonly string[] {
    return this.extra;
  }

  get collapsed(): readonly string[] {
    return this.collapsedGroups;
  }

  get order(): readonly string[] {
    return this.orderList;
  }

  /** The profile's own lists are read again whenever the profile changes. */
  setProfile(profileId: string | null): void {
    if (profileId === this.profileId) return;
    this.profileId = profileId;
    this.extra = readList(this.storage, groupsKey(profileId));
    this.collapsedGroups = readList(this.storage, collapsedKey(profileId));
    this.emit('change');
  }

  /** Buttons new to the order list join it at its end, in their order. */
  syncOrder(library: readonly Button[]): void {
    const next = withNewIds(
      this.orderList,
      library.map((b) => b.id),
    );
    if (next === this.orderList) return;
    this.setOrder(next);
  }

  setOrder(order: readonly string[]): void {
    this.orderList = order;
    writeList(this.storage, ORDER_KEY, order);
    this.emit('change');
  }

  /** A button deleted through the library leaves the order list. */
  forget(buttonId: string): void {
    this.setOrder(withoutId(this.orderList, buttonId));
  }

  toggleCollapsed(group: string): void {
    const list = this.collapsedGroups.includes(group) ? this.collapsedGroups.filter((g) => g !== group) : [...this.collapsedGroups, group];
    this.collapsedGroups = list;
    writeList(this.storage, collapsedKey(this.profileId), list);
    this.emit('change');
  }

  /** Adds a group by name (the new-group form); false for an empty name or one taken already. */
  addGroup(text: string, library: readonly Button[]): boolean {
    const name = text.trim();
    if (!name || groupNames(library, this.extra).includes(name)) return false;
    this.setExtra([...this.extra, name]);
    return true;
  }

  /** A new "Group <n>" that the given buttons join at once; its name. */
  newGroupFor(buttonIds: readonly string[], library: readonly Button[]): string {
    const name = newGroupName(groupNames(library, this.extra));
    this.setExtra([...this.extra, name]);
    for (const id of buttonIds) void this.buttons.updateButton(id, { category: name }).catch(() => {});
    return name;
  }

  /** Moves a button into a group; a failure is only logged. */
  assign(buttonId: string, group: string): void {
    void this.buttons.updateButton(buttonId, { category: group }).catch((err) => console.error('Failed to assign group:', err));
  }

  /** Renames a group: the extra groups first, then its buttons one after the other, failures passed over. */
  async renameGroup(from: string, text: string, library: readonly Button[]): Promise<void> {
    const renamed = renamedGroups(this.extra, from, text);
    if (!renamed) return;
    this.setExtra(renamed.groups);
    await this.recategorise(buttonsInGroup(library, from), renamed.to);
  }

  /** Deletes a group: its buttons go to "General" one after the other, then the group goes. */
  async deleteGroup(group: string, library: readonly Button[]): Promise<void> {
    await this.recategorise(buttonsInGroup(library, group), GENERAL);
    this.setExtra(this.extra.filter((g) => g !== group));
  }

  private async recategorise(ids: readonly string[], category: string): Promise<void> {
    for (const id of ids) {
      try {
        await this.buttons.updateButton(id, { category });
      } catch {
        // One button's failure does not stop the others.
      }
    }
  }

  private setExtra(list: readonly string[]): void {
    this.extra = list;
    writeList(this.storage, groupsKey(this.profileId), list);
    this.emit('change');
  }
}
