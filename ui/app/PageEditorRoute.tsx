// The page editor's route: the editor screen with its right panel filled from
// the actions area, the button editor for one selected placement and the batch
// editor for several, each with the look editor of the editor area. All of them
// write through the editor's edit operations only.
import { useCallback } from 'react';
import type { ButtonFields } from '../../protocol';
import { BatchEditor } from '../screens/actions/BatchEditor';
import { ButtonEditorPanel } from '../screens/actions/ButtonEditorPanel';
import type { ButtonPanelProps } from '../screens/editor/buttonPanelSlot';
import { BatchLookEditor } from '../screens/editor/look/BatchLookEditor';
import { LookEditor } from '../screens/editor/look/LookEditor';
import { PageEditorScreen } from '../screens/editor/PageEditorScreen';
import type { ScreenProps } from '../wiring/screenProps';

export function PageEditorRoute(props: ScreenProps) {
  return <PageEditorScreen {...props} buttonPanel={(panel) => <EditorButtonPanels {...panel} />} />;
}

export function EditorButtonPanels({ selected, edits }: ButtonPanelProps) {
  const [only] = selected;
  // One function per placement, so an upload that ends later knows whose it was.
  const updateButton = useCallback((changes: ButtonFields) => edits.updateButton(only.id, changes), [edits, only.id]);
  if (selected.length > 1) {
    return (
      <BatchEditor
        placements={selected}
        ops={{ batchUpdate: edits.updateSelectedButtons, batchGeometry: edits.batchGeometry, close: edits.close }}
        renderLookEditor={(look) => <BatchLookEditor {...look} selected={selected} updatePlacement={edits.updateButton} />}
      />
    );
  }
  return (
    <ButtonEditorPanel
      placement={only}
      lookEditor={only.button && <LookEditor button={only.button} updateButton={updateButton} />}
      ops={{
        updateButton,
        updateGeometry: edits.updatePlacementGeometry,
        removeSelection: edits.askRemoveSelection,
        close: edits.close,
        applyResult: edits.applyResult,
      }}
    />
  );
}
