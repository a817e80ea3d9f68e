// The batch editor's look section: the appearance editor over what the selected
// buttons have in common. A button colour also goes to the colour background of
// each button that has one, as it does for a single button, even when those
// backgrounds differ (and so are no common value).
import type { ButtonFields } from '../../../../protocol';
import { hasColorBackground, lookChangeSet, type LookData, type LookUpdate } from '../../../core/look/appearance';
import type { ButtonBackground } from '../../../core/records/Button';
import type { Placement } from '../../../core/records/Page';
import { AppearanceEditor } from './AppearanceEditor';

export interface BatchLookEditorProps {
  data: LookData;
  mixed: ReadonlySet<string>;
  /** Sends to every selected button (and keeps the edit as the shown value). */
  update: LookUpdate;
  updateBackground(background: ButtonBackground | null): void;
  selected: readonly Placement[];
  /** Sends to one selected button. */
  updatePlacement(placementId: string, changes: ButtonFields): void;
}

export function BatchLookEditor({ data, mixed, update, updateBackground, selected, updatePlacement }: BatchLookEditorProps) {
  const send: LookUpdate = (fieldOrFields, value) => {
    const changes = lookChangeSet(fieldOrFields, value);
    update(changes);
    const color = changes.color;
    if (typeof color !== 'string' || 'background' in changes) return;
    for (const p of selected) if (p.button && hasColorBackground(p.button)) updatePlacement(p.id, { background: { type: 'color', value: color } });
  };
  return <AppearanceEditor batch data={data} mixed={mixed} update={send} updateBackground={updateBackground} />;
}
