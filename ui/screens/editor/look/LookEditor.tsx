// The "Look & Feel" tab: toggle mode, the look of the button ("Button A") and,
// for toggle buttons, the look of state B. Changes of A go to the button itself,
// changes of B as the whole B record; one icon picker serves both.
import { useEffect, useRef, useState } from 'react';
import type { ButtonFields } from '../../../../protocol';
import { getBackendUrl } from '../../../core/backendUrls';
import { lookChangeSet, stateBChanges, stateBRecord, toggleModeChanges, type LookData } from '../../../core/look/appearance';
import type { Button, ButtonBackground } from '../../../core/records/Button';
import type { ContentItem } from '../../../core/services/ContentClient';
import { useServices } from '../../../wiring/services';
import { AppearanceEditor } from './AppearanceEditor';
import { ChoiceButtons } from './fields';
import { FailureBoundary } from '../../../kit/FailureBoundary';
import { IconPicker } from './IconPicker';
import type { ImageUpload } from './ImageParameters';
import { Section } from './Section';

export interface LookEditorProps {
  button: Button;
  /** Writes changes to the button; the same function for as long as the same placement is edited. */
  updateButton(changes: ButtonFields): void;
}

type Look = 'A' | 'B';

interface Target {
  button: Button;
  updateButton(changes: ButtonFields): void;
}

/** A look's changes as the button takes them. */
function lookChanges(look: Look, button: Button, changes: Record<string, unknown>): ButtonFields {
  return look === 'A' ? (changes as ButtonFields) : stateBChanges(button, changes);
}

/**
 * The uploads of A and B. An upload that ends after another button was chosen
 * still lands on the button it was started for; a failure goes to the console.
 */
function useImageUploads(target: Target): Record<Look, ImageUpload> {
  const { assetUploads } = useServices();
  const [uploading, setUploading] = useState<Record<Look, boolean>>({ A: false, B: false });
  const latest = useRef(target);
  useEffect(() => {
    latest.current = target;
  });

  const start = (look: Look, file: File) => {
    const started = latest.current;
    setUploading((u) => ({ ...u, [look]: true }));
    assetUploads
      .uploadButtonImage(file)
      .then((path) => {
        if (path === null) return;
        const now = latest.current.updateButton === started.updateButton ? latest.current : started;
        now.updateButton(lookChanges(look, now.button, { background: { type: 'image', value: path } }));
      })
      .catch((err: unknown) => console.error('Button image upload error:', err))
      .finally(() => setUploading((u) => ({ ...u, [look]: false })));
  };

  return {
    A: { uploading: uploading.A, start: (file) => start('A', file) },
    B: { uploading: uploading.B, start: (file) => start('B', file) },
  };
}

/** Installed icon packs, loaded when the picker opens while none are known; failures leave the list empty. */
function useIconPacks(): { packs: ContentItem[]; loading: boolean; load(): void } {
  const { contentClient } = useServices();
  const [packs, setPacks] = useState<ContentItem[]>([]);
  const [loading, setLoading] = useState(false);
  const load = () => {
    if (packs.length > 0 || loading) return;
    setLoading(true);
    contentClient
      .listContent('iconpacks')
      .then((lists) => setPacks(Array.isArray(lists?.iconpacks) ? lists.iconpacks : []))
      .catch(() => setPacks([]))
      .finally(() => setLoading(false));
  };
  return { packs, loading, load };
}

const TOGGLE_CHOICES = [
  { value: 'off', caption: 'Off' },
  { value: 'on', caption: 'On — press swaps entire button to Button B' },
] as const;

export function LookEditor({ button, updateButton }: LookEditorProps) {
  const uploads = useImageUploads({ button, updateButton });
  const icons = useIconPacks();
  const [picking, setPicking] = useState<Look | null>(null);
  const b = stateBRecord(button);

  const editorOf = (look: Look, data: LookData) => {
    const send = (changes: Record<string, unknown>) => updateButton(lookChanges(look, button, changes));
    return (
      <FailureBoundary what={`The look of Button ${look}`} resetKey={data}>
        <AppearanceEditor
          data={data}
          update={(fieldOrFields, value) => send(lookChangeSet(fieldOrFields, value))}
          updateBackground={(background: ButtonBackground | null) => send({ background })}
          backendUrl={getBackendUrl()}
          upload={uploads[look]}
          iconPacksLoading={icons.loading}
          openIconPicker={() => {
            setPicking(look);
            icons.load();
          }}
        />
      </FailureBoundary>
    );
  };

  return (
    <div className="flex flex-col gap-2">
      <Section title="Toggle" open={false}>
        <div className="flex flex-col gap-1">
          <span className="text-[11px] text-gray-400">Toggle Mode</span>
          <ChoiceButtons
            group="Toggle Mode"
            choices={TOGGLE_CHOICES}
            current={button.toggleMode === true ? 'on' : 'off'}
            onChoose={(v) => updateButton(toggleModeChanges(v === 'on', button))}
          />
          <p className="text-[11px] text-gray-500">Press once → shows Button B. Press again → returns.</p>
        </div>
      </Section>
      <Section title="Button A">
        <div className="border-l border-edge-subtle pl-2">{editorOf('A', button)}</div>
      </Section>
      {button.toggleMode === true && (
        <Section title="Button B — When Toggled" open={false}>
          <div className="border-l border-edge-subtle pl-2">{editorOf('B', b)}</div>
        </Section>
      )}
      <IconPicker
        open={picking !== null}
        iconPacks={icons.packs}
        onClose={() => setPicking(null)}
        onSelect={(url) => {
          if (picking) updateButton(lookChanges(picking, button, { background: { type: 'image', value: url } }));
        }}
      />
    </div>
  );
}
