// Creates or edits a page: its name, look, target device, grid and tags.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { parseColor, toHexColor } from '../../../schemas';
import { DESCRIPTION_MAX_LENGTH, NAME_MAX_LENGTH, listDevicePresets, textField, tooLong, type Page, type PageFormData, type PageGroup } from '../../core/records';
import { errorText } from '../../core/services/backendChannel';
import { LimitedTextField } from '../../kit/LimitedTextField';
import { Modal } from '../../kit/Modal';
import { UiButton } from '../../kit/UiButton';
import { splitList } from './profileFields';

export const DEFAULT_PAGE_COLOR = '#5588FF';
const GRID_MIN = 2;
const GRID_MAX = 20;
const GRID_DEFAULT = 10;

export interface PageFormProps {
  isOpen: boolean;
  onClose: () => void;
  onSubmit: (data: PageFormData) => Promise<unknown>;
  /** null creates a page. */
  page: Page | null;
  profileId: string;
  pageGroups: PageGroup[];
  selectedGroupId: string | null;
  onGroupChange: (groupId: string | null) => void;
}

/** A grid size as sent: a whole number from 2 to 20; an empty or unreadable field keeps `fallback`. */
export function gridSize(text: string, fallback: number): number {
  const value = Number.parseInt(text, 10);
  if (!Number.isFinite(value)) return fallback;
  return Math.min(GRID_MAX, Math.max(GRID_MIN, value));
}

export function PageForm(props: PageFormProps) {
  if (!props.isOpen) return null;
  return <PageFormBody key={props.page?.id ?? 'new'} {...props} />;
}

function PageFormBody({ onClose, onSubmit, page, profileId, pageGroups, selectedGroupId, onGroupChange }: PageFormProps) {
  // A field of another kind in an old record starts empty (or the default colour).
  const [name, setName] = useState(textField(page?.name) ?? '');
  const [description, setDescription] = useState(textField(page?.description) ?? '');
  const [color, setColor] = useState(parseColor(page?.color) ?? DEFAULT_PAGE_COLOR);
  const [orientation, setOrientation] = useState<string>(page?.aspectRatio ?? 'horizontal');
  const [preset, setPreset] = useState(page?.aspectPreset ?? 'generic');
  const rowsBefore = page?.layout?.rows ?? GRID_DEFAULT;
  const columnsBefore = page?.layout?.columns ?? GRID_DEFAULT;
  const [rows, setRows] = useState(String(rowsBefore));
  const [columns, setColumns] = useState(String(columnsBefore));
  const [tags, setTags] = useState(Array.isArray(page?.tags) ? page.tags.join(', ') : '');
  const [saving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const alive = useRef(true);
  const nameInput = useRef<HTMLInputElement>(null);
  useEffect(() => {
    alive.current = true;
    nameInput.current?.focus();
    return () => {
      alive.current = false;
    };
  }, []);

  const unsendable = name.trim() === '' || tooLong(name, NAME_MAX_LENGTH) || tooLong(description, DESCRIPTION_MAX_LENGTH);
  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (unsendable || saving) return;
    setSaving(true);
    setSaveError(null);
    try {
      await onSubmit({
        name: name.trim(),
        description: description.trim(),
        profileId,
        color,
        aspectRatio: orientation,
        aspectPreset: preset,
        layout: { rows: gridSize(rows, rowsBefore), columns: gridSize(columns, columnsBefore) },
        tags: splitList(tags),
      });
      if (alive.current) onClose();
    } catch (err) {
      console.error('Error submitting page:', err);
      // Told in the dialog, which keeps what was typed so it can be sent again.
      if (alive.current) setSaveError(errorText(err, page ? 'Failed to update page' : 'Failed to create page'));
    } finally {
      if (alive.current) setSaving(false);
    }
  };

  const input = 'mt-1 w-full rounded border border-edge bg-surface-sunken px-3 py-2 font-normal';
  const toggle = (on: boolean) => `flex-1 rounded px-3 py-1.5 text-sm border ${on ? 'border-amber-500 bg-amber-500/20 text-amber-300' : 'border-edge bg-surface-sunken hover:bg-surface-hover'}`;
  return (
    <Modal isOpen onClose={onClose} title={page ? 'Edit Page' : 'Create Page'}>
      <form onSubmit={(e) => void submit(e)} className="space-y-4">
        <LimitedTextField label="Name" value={name} max={NAME_MAX_LENGTH} placeholder="Page 1" inputRef={nameInput} onChange={setName} />
        <LimitedTextField
          label="Description"
          rows={2}
          value={description}
          max={DESCRIPTION_MAX_LENGTH}
          placeholder="Optional description..."
          onChange={setDescription}
        />
        <div className="block text-sm font-medium">
          Color
          <div className="mt-1 flex items-center gap-3">
            <input type="color" aria-label="Page color" value={(toHexColor(color) ?? DEFAULT_PAGE_COLOR).slice(0, 7).toLowerCase()} onChange={(e) => setColor(e.target.value)} className="h-9 w-14 cursor-pointer rounded border border-edge bg-surface-sunken" />
            <span className="font-mono text-sm text-gray-300">{color}</span>
          </div>
        </div>
        <div className="block text-sm font-medium">
          Orientation
          <div className="mt-1 flex gap-2">
            <button type="button" aria-pressed={orientation !== 'vertical'} onClick={() => setOrientation('horizontal')} className={toggle(orientation !== 'vertical')}>
              Landscape
            </button>
            <button type="button" aria-pressed={orientation === 'vertical'} onClick={() => setOrientation('vertical')} className={toggle(orientation === 'vertical')}>
              Portrait
            </button>
          </div>
        </div>
        <label className="block text-sm font-medium">
          Target Device
          <select value={preset} onChange={(e) => setPreset(e.target.value)} className={input}>
            {listDevicePresets().map((p) => (
              <option key={p.slug} value={p.slug}>
                {p.name}
              </option>
            ))}
          </select>
          <span className="mt-1 block text-xs font-normal text-gray-500">Canvas matches your target device&apos;s aspect ratio for WYSIWYG layout.</span>
        </label>
        <div className="grid grid-cols-2 gap-4">
          <label className="block text-sm font-medium">
            Columns
            <input type="number" min={GRID_MIN} max={GRID_MAX} value={columns} onChange={(e) => setColumns(e.target.value)} className={input} />
          </label>
          <label className="block text-sm font-medium">
            Rows
            <input type="number" min={GRID_MIN} max={GRID_MAX} value={rows} onChange={(e) => setRows(e.target.value)} className={input} />
          </label>
        </div>
        <label className="block text-sm font-medium">
          Tags
          <input value={tags} placeholder="streaming, main, alerts (comma-separated)" onChange={(e) => setTags(e.target.value)} className={input} />
          <span className="mt-1 block text-xs font-normal text-gray-500">Optional. For your own organization.</span>
        </label>
        {!page && pageGroups.length > 0 && (
          <label className="block text-sm font-medium">
            Group
            <select value={selectedGroupId ?? ''} onChange={(e) => onGroupChange(e.target.value === '' ? null : e.target.value)} className={input}>
              <option value="">None (Ungrouped)</option>
              {pageGroups.map((g) => (
                <option key={g.id} value={g.id}>
                  {g.name}
                </option>
              ))}
            </select>
          </label>
        )}
        {saveError && (
          <p role="alert" className="rounded border border-red-500/40 bg-red-500/10 px-3 py-2 text-sm text-red-300">
            {saveError}
          </p>
        )}
        <div className="flex justify-end gap-3">
          <UiButton variant="secondary" onClick={onClose}>
            Cancel
          </UiButton>
          <UiButton type="submit" disabled={unsendable || saving}>
            {saving ? 'Saving...' : page ? 'Save' : 'Create'}
          </UiButton>
        </div>
      </form>
    </Modal>
  );
}
