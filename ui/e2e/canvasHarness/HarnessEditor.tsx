import { useCallback, useLayoutEffect, useMemo, useState } from 'react';
import { useStores } from '../../wiring/stores';
import { useStore } from '../../wiring/useStore';
import { backendLink } from '../../core/link/BackendLink';
import type { Placement, Position, Size } from '../../core/records/Page';
import { mergePinnedButtons } from '../../core/stores/mergePinnedButtons';
import { CanvasToolbar } from '../../screens/editor/CanvasToolbar';
import { PageCanvas, type PlacementPreview } from '../../screens/editor/PageCanvas';

export function HarnessEditor({ profileId, pageId }: { profileId: string; pageId: string }) {
  const { pageStore, profileStore, buttonStore } = useStores();
  const page = useStore(pageStore, (s) => (s.getActivePage()?.id === pageId ? s.getActivePage() : null), [pageId]);
  const profile = useStore(profileStore, (s) => s.getProfileById(profileId), [profileId]);
  const buttons = useStore(buttonStore, (s) => s.getButtons());
  const placements = useMemo(() => mergePinnedButtons(page, profile, (id) => buttons.find((b) => b.id === id)), [page, profile, buttons]);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [previews, setPreviews] = useState<Record<string, PlacementPreview>>({});
  const [snap, setSnap] = useState(true);
  const [grid, setGrid] = useState(true);
  const [shown, setShown] = useState(true);
  const [log, setLog] = useState<string[]>([]);
  const note = useCallback((line: string) => setLog((l) => [...l, line]), []);

  useLayoutEffect(() => {
    if (page && window.__harness.pageShownAt === undefined) {
      window.__harness.pageShownAt = performance.now();
      requestAnimationFrame(() => (window.__harness.firstFrameAt = performance.now()));
    }
  }, [page]);

  const preview = (id: string, next: PlacementPreview | null) =>
    setPreviews((p) => {
      const copy = { ...p };
      if (next) copy[id] = next;
      else delete copy[id];
      return copy;
    });
  const commit = (id: string, changes: { position: Position; size?: Size }, what: string) =>
    pageStore
      .updateButtonOnPage(id, changes)
      .catch((err: Error) => note(`${what} failed: ${err.message}`))
      .finally(() => preview(id, null));

  if (!page) return <p className="p-4 text-gray-400">Loading…</p>;
  const nameOf = (p: Placement) => p.button?.name ?? p.id;
  return (
    <div className="flex h-full flex-col gap-3 bg-surface-base p-4">
      <CanvasToolbar
        page={page}
        snapToGrid={snap}
        showGrid={grid}
        selectedCount={selected.size}
        onToggleSnap={() => setSnap(!snap)}
        onToggleGrid={() => setGrid(!grid)}
        onRemoveSelected={() => note('remove selection')}
        onAddButton={() => note('add button')}
      />
      {shown && (
        <PageCanvas
          page={page}
          profile={profile}
          placements={placements}
          selectedIds={selected}
          previews={previews}
          snapToGrid={snap}
          showGrid={grid}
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
          onDeselectAll={() => setSelected(new Set())}
          onOpenPlacement={(p) => note(`open ${nameOf(p)}`)}
          onExecutePlacement={(p) => {
            note(`execute ${nameOf(p)}`);
            void backendLink.sendCommand('command:execute', { buttonId: p.button.id }).catch((err: Error) => note(`Execution failed: ${err.message}`));
          }}
          onMovePlacement={(id, position, isPreview) => (isPreview ? preview(id, { position }) : void commit(id, { position }, 'Move'))}
          onResizePlacement={(id, geometry, isPreview) => (isPreview ? preview(id, geometry) : void commit(id, geometry, 'Resize'))}
          onSetPinnedOverride={(pid, buttonId, override) =>
            void pageStore.setPinnedOverride(pid, buttonId, override).finally(() => preview(`pinned-${buttonId}`, null))
          }
          onResetPinnedOverride={(pid, buttonId) => void pageStore.resetPinnedOverride(pid, buttonId)}
          onUnpinFromPage={(pid, buttonId) => void pageStore.unpinFromPage(pid, buttonId)}
          onAddButtonAt={(position) => note(`add at ${position.x},${position.y}`)}
          onCopyPlacement={(p) => note(`copy ${nameOf(p)}`)}
          onPastePlacement={() => note('paste')}
          onDeletePlacement={(p) => note(`delete ${nameOf(p)}`)}
        />
      )}
      <div className="flex items-center gap-3 text-xs text-gray-500">
        <button type="button" className="rounded border border-edge px-2 py-1" onClick={() => setShown(!shown)}>
          {shown ? 'Hide canvas' : 'Show canvas'}
        </button>
        <ol aria-label="Harness log" className="flex gap-2">
          {log.map((line, i) => (
            <li key={i}>{line}</li>
          ))}
        </ol>
      </div>
    </div>
  );
}
