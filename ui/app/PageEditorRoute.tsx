// The page editor's route: the editor screen with its right panel filled from
// the actions area, the button editor for one selected placement and the batch
// editor for several. Both write through the editor's edit operations only.
import { BatchEditor } from '../screens/actions/BatchEditor';
import { ButtonEditorPanel } from '../screens/actions/ButtonEditorPanel';
import type { ButtonPanelProps } from '../screens/editor/buttonPanelSlot';
import { PageEditorScreen } from '../screens/editor/PageEditorScreen';
import type { ScreenProps } from '../wiring/screenProps';

export function PageEditorRoute(props: ScreenProps) {
  return <PageEditorScreen {...props} buttonPanel={(panel) => <EditorButtonPanels {...panel} />} />;
}

export function EditorButtonPanels({ selected, edits }: ButtonPanelProps) {
  const [only] = selected;
  if (selected.length > 1) {
    return <BatchEditor placements={selected} ops={{ batchUpdate: edits.updateSelectedButtons, batchGeometry: edits.batchGeometry, close: edits.close }} />;
  }
  return (
    <ButtonEditorPanel
      placement={only}
      ops={{
        updateButton: (changes) => edits.updateButton(only.id, changes),
        updateGeometry: edits.updatePlacementGeometry,
        removeSelection: edits.askRemoveSelection,
        close: edits.close,
        applyResult: edits.applyResult,
      }}
    />
  );
}
