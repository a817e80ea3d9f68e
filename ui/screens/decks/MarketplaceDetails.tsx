// The marketplace details a profile keeps for a later publication: price, mature
// flag, categories, tags, a thumbnail and up to five preview images.
import { ImagePlus, X } from 'lucide-react';
import { useRef } from 'react';
import { dataUrlOf } from '../../core/base64';
import { MARKETPLACE_CATEGORIES } from '../../core/services/MarketplaceClient';
import { IMAGE_PICKER_ACCEPT, MAX_PREVIEWS, acceptsImage, previewsToAdd } from './profileFields';

export interface MarketplaceValues {
  priceText: string;
  ageRestricted: boolean;
  categories: string[];
  tagsText: string;
  thumbnail: string | null;
  previews: string[];
}

export interface MarketplaceDetailsProps {
  values: MarketplaceValues;
  onChange: (change: Partial<MarketplaceValues>) => void;
  /** Appends read previews to the list current when they arrive. */
  onAddPreviews: (dataUrls: string[]) => void;
  disabled?: boolean;
}

export function MarketplaceDetails({ values, onChange, onAddPreviews, disabled }: MarketplaceDetailsProps) {
  const thumbInput = useRef<HTMLInputElement>(null);
  const previewInput = useRef<HTMLInputElement>(null);

  const pickThumbnail = async (files: FileList | null) => {
    const file = files?.[0];
    if (thumbInput.current) thumbInput.current.value = '';
    if (!file || !acceptsImage(file)) return;
    try {
      onChange({ thumbnail: await dataUrlOf(file) });
    } catch (err) {
      console.error('Could not read the thumbnail:', err);
    }
  };

  const pickPreviews = async (files: FileList | null) => {
    const taken = previewsToAdd(Array.from(files ?? []), values.previews.length);
    if (previewInput.current) previewInput.current.value = '';
    try {
      onAddPreviews(await Promise.all(taken.map((f) => dataUrlOf(f))));
    } catch (err) {
      console.error('Could not read the preview images:', err);
    }
  };

  const toggleCategory = (category: string) =>
    onChange({
      categories: values.categories.includes(category) ? values.categories.filter((c) => c !== category) : [...values.categories, category],
    });

  return (
    <div className="space-y-4">
      <div className="flex flex-wrap gap-6">
        <label className="block text-sm">
          Price
          <span className="mt-1 flex items-center gap-1">
            <span className="text-gray-400">$</span>
            <input
              type="number"
              min={0}
              step={0.01}
              value={values.priceText}
              disabled={disabled}
              onChange={(e) => onChange({ priceText: e.target.value })}
              className="w-28 rounded border border-edge bg-surface-sunken px-2 py-1"
            />
          </span>
          <span className="text-xs text-gray-500">0 = free</span>
        </label>
        <div className="text-sm">
          Mature content
          <label className="mt-1 flex items-center gap-2">
            <input
              type="checkbox"
              checked={values.ageRestricted}
              disabled={disabled}
              onChange={(e) => onChange({ ageRestricted: e.target.checked })}
              className="accent-amber-500"
            />
            18+ (requires age confirmation)
          </label>
        </div>
      </div>
      <div>
        <p className="text-sm">Categories</p>
        <div className="mt-1 flex flex-wrap gap-2">
          {MARKETPLACE_CATEGORIES.map((category) => {
            const on = values.categories.includes(category);
            return (
              <button
                key={category}
                type="button"
                aria-pressed={on}
                disabled={disabled}
                onClick={() => toggleCategory(category)}
                className={`rounded-full border px-3 py-0.5 text-sm ${on ? 'border-amber-500 bg-amber-500/20 text-amber-300' : 'border-edge text-gray-300 hover:bg-surface-hover'}`}
              >
                {category}
              </button>
            );
          })}
        </div>
      </div>
      <label className="block text-sm">
        Tags
        <input
          value={values.tagsText}
          disabled={disabled}
          placeholder="obs, streaming (comma-separated)"
          onChange={(e) => onChange({ tagsText: e.target.value })}
          className="mt-1 w-full rounded border border-edge bg-surface-sunken px-3 py-2"
        />
      </label>
      <div>
        <p className="text-sm">Thumbnail</p>
        <div className="mt-1 flex items-center gap-3">
          <div className="flex h-16 w-16 items-center justify-center overflow-hidden rounded bg-surface-sunken">
            {values.thumbnail ? <img src={values.thumbnail} alt="Thumbnail" className="h-full w-full object-cover" /> : <ImagePlus size={20} className="text-gray-500" aria-hidden />}
          </div>
          <button type="button" disabled={disabled} onClick={() => thumbInput.current?.click()} className="rounded border border-edge px-3 py-1 text-sm hover:bg-surface-hover">
            {values.thumbnail ? 'Change' : 'Add'}
          </button>
          {values.thumbnail && (
            <button type="button" disabled={disabled} onClick={() => onChange({ thumbnail: null })} className="rounded px-3 py-1 text-sm text-red-400 hover:bg-red-500/10">
              Remove
            </button>
          )}
          <input ref={thumbInput} type="file" accept={IMAGE_PICKER_ACCEPT} className="hidden" aria-label="Thumbnail file" onChange={(e) => void pickThumbnail(e.target.files)} />
        </div>
      </div>
      <div>
        <p className="text-sm">Preview Images (up to 5)</p>
        <div className="mt-1 flex flex-wrap gap-2">
          {values.previews.map((url, i) => (
            <div key={`${i}-${url.length}`} className="group relative h-16 w-16 overflow-hidden rounded bg-surface-sunken">
              <img src={url} alt={`Preview ${i + 1}`} className="h-full w-full object-cover" />
              <button
                type="button"
                aria-label={`Remove preview ${i + 1}`}
                disabled={disabled}
                onClick={() => onChange({ previews: values.previews.filter((_, j) => j !== i) })}
                className="absolute right-0.5 top-0.5 hidden rounded-full bg-black/70 p-0.5 text-white group-hover:block focus:block"
              >
                <X size={12} />
              </button>
            </div>
          ))}
          {values.previews.length < MAX_PREVIEWS && (
            <button
              type="button"
              aria-label="Add preview images"
              disabled={disabled}
              onClick={() => previewInput.current?.click()}
              className="flex h-16 w-16 items-center justify-center rounded border-2 border-dashed border-edge text-gray-400 hover:border-amber-400"
            >
              <ImagePlus size={20} />
            </button>
          )}
          <input ref={previewInput} type="file" multiple accept={IMAGE_PICKER_ACCEPT} className="hidden" aria-label="Preview image files" onChange={(e) => void pickPreviews(e.target.files)} />
        </div>
      </div>
    </div>
  );
}
