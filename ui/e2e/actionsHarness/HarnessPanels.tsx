import { useCallback, useMemo, useState } from 'react';
import type { ButtonFields } from '../../../protocol';
import { useStores } from '../../app/stores';
import { useStore } from '../../app/useStore';
import type { Placement } from '../../core/records/Page';
import { mergePinnedButtons } from '../../core/stores/mergePinnedButtons';
import { BatchEditor } from '../../screens/actions/BatchEditor';
import { ButtonEditorPanel, type ButtonEditorOperations } from '../../screens/actions/ButtonEditorPanel';
import { PageCanvas } from '../../screens/editor/PageCanvas';

const nothing = () => undefined;

export function HarnessPanels({ profileId, pageId }: { profileId: string; pageId: string }) {
  const { pageStore, profileStore, buttonStore } = useStores();
  const page = useStore(pageStore, (s) => (s.getActivePage()?.id === pageId ? s.getActivePage() : null), [pageId]);
  const profile = useStore(profileStore, (s) => s.getProfileById(profileId), [profileId]);
  const buttons = useStore(buttonStore, (s) => s.getButtons());
  const placements = useMemo(() => mergePinnedButtons(page, profile, (id) => buttons.find((b) => b.id === id)), [page, profile, buttons]);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [log, setLog] = useState<string[]>([]);
  const note = useCallback((line: string) => setLog((l) => [...l, line]), []);

  // The page editor's writes: the placement's copy of the button, then the library button.
  const updateButton = useCallback(
    (placement: Placement, changes: ButtonFields) => {
      void pageStore.updateButtonOnPage(placement.id, { button: { ...placement.button, ...changes } }).catch(nothing);
      if (placement.button.id) void buttonStore.updateButton(placement.button.id, changes).catch((err: Error) => note(`Failed to save button: ${err.message}`));
    },
    [pageStore, buttonStore, note],
  );

  if (!page) return <p className="p-4 text-gray-400">Loading…</p>;
  const chosen = placements.filter((p) => selected.has(p.id));
  const close = () => setSelected(new Set());
  const single: ButtonEditorOperations | null =
    chosen.length === 1
      ? {
          updateButton: (changes) => updateButton(chosen[0], changes),
          updateGeometry: (changes) => void pageStore.updateButtonOnPage(chosen[0].id, changes).catch(nothing),
          removeSelection: () => note('remove selection'),
          close,
          applyResult: (result) => {
            if (result.navigatePage) note(`open page ${result.navigatePage}`);
            if (result.navigateRelative) note(`navigate ${result.navigateRelative}`);
          },
        }
      : null;

  return (
    <div className="flex h-full bg-surface-base">
      <div className="flex flex-1 flex-col gap-3 p-4">
        <PageCanvas
          page={page}
          profile={profile}
          placements={placements}
          selectedIds={selected}
          previews={{}}
          snapToGrid
          showGrid
          hasCopied={false}
          onSelectPlacement={(id, additive) =>
            setSelected((s) => {
              if (!additive) return new Set([id]);
              const next = new Set(s);
              if (next.has(id)) next.delete(id);
              else next.add(id);
              return next;
            })
          }
          onDeselectAll={close}
          onOpenPlacement={(p) => {
            setSelected(new Set([p.id]));
            note(`open ${p.button?.name ?? p.id}`);
          }}
          onExecutePlacement={nothing}
          onMovePlacement={nothing}
          onResizePlacement={nothing}
          onSetPinnedOverride={nothing}
          onResetPinnedOverride={nothing}
          onUnpinFromPage={nothing}
          onAddButtonAt={nothing}
          onCopyPlacement={nothing}
          onPastePlacement={nothing}
          onDeletePlacement={nothing}
        />
        <ol aria-label="Harness log" className="flex gap-2 text-xs text-gray-500">
          {log.map((line, i) => (
            <li key={i}>{line}</li>
          ))}
        </ol>
      </div>
      <aside aria-label="Button properties" className="flex w-80 shrink-0 flex-col border-l border-edge-subtle bg-surface-raised">
        {single && <ButtonEditorPanel placement={chosen[0]} ops={single} />}
        {chosen.length > 1 && (
          <BatchEditor
            placements={chosen}
            ops={{
              batchUpdate: (changes) => chosen.forEach((p) => updateButton(p, changes)),
              batchGeometry: (partial) =>
                chosen.forEach(
                  (p) =>
                    void pageStore
                      .updateButtonOnPage(p.id, {
                        ...(partial.position ? { position: { ...p.position, ...partial.position } } : {}),
                        ...(partial.size ? { size: { ...p.size, ...partial.size } } : {}),
                      })
                      .catch(nothing),
                ),
              close,
            }}
          />
        )}
        {chosen.length === 0 && <p className="m-auto text-sm text-gray-500">Select a button to edit its properties</p>}
      </aside>
    </div>
  );
}
