// The form both publish dialogs show: listing details, price, images, then the phases
// of publishing. What is published and how is the caller's.
import { AlertCircle, CheckCircle2, Loader2, X } from 'lucide-react';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { dataUrlOf } from '../../core/base64';
import {
  DESCRIPTION_MAX,
  IMAGE_ACCEPT,
  MAX_PREVIEW_IMAGES,
  NAME_MAX,
  PAID_START_CENTS,
  acceptedPreviews,
  priceBlocksSubmit,
  thumbnailRefusal,
  typedPriceCents,
} from '../../core/content/publishForm';
import { sizeText, splitTags } from '../../core/content/uploads';
import { MARKETPLACE_CATEGORIES, type MarketplaceListing, type PickedFile } from '../../core/services/MarketplaceClient';
import { Modal } from '../../kit/Modal';
import { useServices } from '../../wiring/services';

type Phase = 'form' | 'publishing' | 'done' | 'error';
export interface ChosenImage {
  file: File;
  url: string;
}

/** What the form hands to the caller's publishing. */
export interface ListingEntries {
  name: string;
  description: string;
  priceCents: number;
  categories: string[];
  tags: string[];
  thumbnailFile: PickedFile;
  previewFiles: PickedFile[];
}

export interface PublishListingDialogProps {
  isOpen: boolean;
  onClose(): void;
  title: string;
  /** The line over the fields: what is published, or how big it is. */
  summary: ReactNode;
  start: { name: string; description: string; priceCents: number; categories: string[]; tags: string };
  /** Images saved before, chosen once they arrive. */
  savedImages?: () => Promise<{ thumbnail: ChosenImage | null; previews: ChosenImage[] | null }>;
  texts: { name: string; description: string; tags: string; submitted: string; priceLabel?: string; thumbnailRequired?: boolean; thumbnailKeys?: boolean };
  publish(entries: ListingEntries, status: (text: string) => void): Promise<MarketplaceListing>;
}

export function PublishListingDialog({ isOpen, onClose, title, summary, start, savedImages, texts, publish: run }: PublishListingDialogProps) {
  const { marketplaceClient } = useServices();
  const [name, setName] = useState(start.name);
  const [description, setDescription] = useState(start.description);
  const [paid, setPaid] = useState(start.priceCents > 0);
  const [priceText, setPriceText] = useState(start.priceCents > 0 ? (start.priceCents / 100).toFixed(2) : '');
  const [categories, setCategories] = useState<string[]>(start.categories);
  const [tags, setTags] = useState(start.tags);
  const [thumbnail, setThumbnail] = useState<ChosenImage | null>(null);
  const [previews, setPreviews] = useState<ChosenImage[]>([]);
  const [phase, setPhase] = useState<Phase>('form');
  const [status, setStatus] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [result, setResult] = useState<MarketplaceListing | null>(null);
  const [priceInvalid, setPriceInvalid] = useState(false);
  const thumbInput = useRef<HTMLInputElement>(null);
  const previewInput = useRef<HTMLInputElement>(null);
  const priceInput = useRef<HTMLInputElement>(null);
  const cents = paid ? typedPriceCents(priceText) : 0;

  useEffect(() => {
    let live = true;
    savedImages?.()
      .then((saved) => {
        if (!live) return;
        if (saved.thumbnail) setThumbnail(saved.thumbnail);
        if (saved.previews) setPreviews(saved.previews);
      })
      .catch(() => {});
    return () => {
      live = false;
    };
    // Once per opening: the dialog is mounted when it opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const pickThumbnail = async (files: FileList | null) => {
    const file = files?.[0];
    if (thumbInput.current) thumbInput.current.value = '';
    if (!file) return;
    const refusal = thumbnailRefusal(file);
    if (refusal) {
      setError(refusal);
      return;
    }
    setError(null);
    setThumbnail({ file, url: await dataUrlOf(file) });
  };

  const pickPreviews = async (files: FileList | null) => {
    const chosen = acceptedPreviews(files ? Array.from(files) : [], previews.length);
    if (previewInput.current) previewInput.current.value = '';
    const read: ChosenImage[] = [];
    for (const file of chosen) read.push({ file, url: await dataUrlOf(file) });
    setPreviews((p) => [...p, ...read].slice(0, MAX_PREVIEW_IMAGES));
  };

  const publish = async () => {
    if (priceBlocksSubmit(paid, cents)) {
      setPriceInvalid(true);
      // The browser's own notice says what the field's minimum is.
      priceInput.current?.reportValidity();
      return;
    }
    if (!name.trim()) return setError('Name is required');
    if (!thumbnail) return setError('Thumbnail image is required');
    setPhase('publishing');
    setError(null);
    try {
      setStatus('Authenticating with marketplace...');
      await marketplaceClient.authenticate();
      const listing = await run(
        {
          name: name.trim(),
          description: description.trim(),
          priceCents: cents ?? 0,
          categories,
          tags: splitTags(tags),
          thumbnailFile: thumbnail.file,
          previewFiles: previews.map((p) => p.file),
        },
        setStatus,
      );
      setResult(listing);
      setPhase('done');
    } catch (err) {
      setError((err instanceof Error && err.message) || 'Publish failed');
      setPhase('error');
    }
  };

  const close = () => phase !== 'publishing' && onClose();
  const field = 'w-full rounded border border-[#52525B] bg-[#3F3F46] px-2 py-1 text-sm text-white';
  const bundleBytes = typeof result?.bundle_size_bytes === 'number' ? result.bundle_size_bytes : null;

  return (
    <Modal isOpen={isOpen} onClose={close} title={title} width="550px">
      {phase === 'publishing' && (
        <div className="flex flex-col items-center gap-2 py-8 text-center">
          <Loader2 className="animate-spin" aria-hidden />
          <p role="status">{status}</p>
          <p className="text-sm text-gray-400">This may take a moment...</p>
        </div>
      )}
      {phase === 'done' && (
        <div className="flex flex-col items-center gap-2 py-6 text-center">
          <CheckCircle2 className="text-green-400" aria-hidden />
          <p className="font-semibold">Published Successfully!</p>
          <p className="text-sm text-gray-300">
            {texts.submitted}
            <br />
            It will appear on the marketplace once approved.
          </p>
          {bundleBytes !== null && <p className="text-sm text-gray-400">Bundle size: {sizeText(bundleBytes)}</p>}
          <button type="button" onClick={onClose} className="rounded bg-accent px-3 py-1.5 text-white">
            Done
          </button>
        </div>
      )}
      {phase === 'error' && (
        <div className="flex flex-col items-center gap-2 py-6 text-center">
          <AlertCircle className="text-red-400" aria-hidden />
          <p className="font-semibold">Publish Failed</p>
          <p role="alert" className="break-words text-sm text-red-300">{error}</p>
          <div className="flex gap-2">
            <button type="button" onClick={onClose} className="rounded px-3 py-1.5 hover:bg-white/10">
              Close
            </button>
            <button type="button" onClick={() => setPhase('form')} className="rounded bg-accent px-3 py-1.5 text-white">
              Try Again
            </button>
          </div>
        </div>
      )}
      {phase === 'form' && (
        <form
          noValidate
          onSubmit={(e) => {
            e.preventDefault();
            void publish();
          }}
          className="flex max-h-[70vh] flex-col gap-3 overflow-y-auto p-4 text-sm"
        >
          {summary && <p className="text-gray-300">{summary}</p>}
          <label className="flex flex-col gap-1">
            Listing Name
            <input className={field} value={name} maxLength={NAME_MAX} placeholder={texts.name} onChange={(e) => setName(e.target.value)} />
          </label>
          <label className="flex flex-col gap-1">
            Description
            <textarea
              className={field}
              rows={3}
              value={description}
              maxLength={DESCRIPTION_MAX}
              placeholder={texts.description}
              onChange={(e) => setDescription(e.target.value)}
            />
          </label>
          <fieldset className="flex flex-wrap items-center gap-2">
            <legend className="mb-1">Price</legend>
            <button type="button" aria-pressed={!paid} onClick={() => setPaid(false)} className={`rounded px-3 py-1 ${!paid ? 'bg-amber-500 text-black' : 'bg-white/10'}`}>
              Free
            </button>
            <button
              type="button"
              aria-pressed={paid}
              onClick={() => {
                setPaid(true);
                setPriceText((PAID_START_CENTS / 100).toFixed(2));
              }}
              className={`rounded px-3 py-1 ${paid ? 'bg-amber-500 text-black' : 'bg-white/10'}`}
            >
              Paid
            </button>
            {paid && (
              <span className="flex items-center gap-1">
                $
                <input
                  ref={priceInput}
                  type="number"
                  step="0.01"
                  min="0.99"
                  aria-label={texts.priceLabel}
                  aria-invalid={priceInvalid}
                  value={priceText}
                  onChange={(e) => {
                    setPriceInvalid(false);
                    const typed = typedPriceCents(e.target.value);
                    // Typing 0, or clearing the field, makes the listing free again.
                    if (typed === 0) {
                      setPaid(false);
                      setPriceText('');
                    } else setPriceText(e.target.value);
                  }}
                  onBlur={() => {
                    const typed = typedPriceCents(priceText);
                    if (typed !== null) setPriceText((typed / 100).toFixed(2));
                  }}
                  className={`${field} w-24 ${priceInvalid ? 'border-red-500' : ''}`}
                />
              </span>
            )}
          </fieldset>
          <div>
            <p className="mb-1">Categories</p>
            <div className="flex flex-wrap gap-1">
              {MARKETPLACE_CATEGORIES.map((c) => (
                <button
                  key={c}
                  type="button"
                  aria-pressed={categories.includes(c)}
                  onClick={() => setCategories((list) => (list.includes(c) ? list.filter((x) => x !== c) : [...list, c]))}
                  className={`rounded-full px-2 py-0.5 text-xs ${categories.includes(c) ? 'bg-amber-500 text-black' : 'bg-white/10'}`}
                >
                  {c}
                </button>
              ))}
            </div>
          </div>
          <label className="flex flex-col gap-1">
            Tags
            <input className={field} value={tags} placeholder={texts.tags} onChange={(e) => setTags(e.target.value)} />
          </label>
          <div>
            <p className="mb-1">
              Thumbnail Image {texts.thumbnailRequired && <span className="text-red-400">*</span>}
            </p>
            <input ref={thumbInput} type="file" hidden accept={IMAGE_ACCEPT} data-testid="thumbnail-input" onChange={(e) => void pickThumbnail(e.target.files)} />
            <div
              role="button"
              tabIndex={0}
              onClick={() => thumbInput.current?.click()}
              onKeyDown={(e) => {
                if (texts.thumbnailKeys && (e.key === 'Enter' || e.key === ' ')) {
                  e.preventDefault();
                  thumbInput.current?.click();
                }
              }}
              className="flex min-h-[5rem] cursor-pointer flex-col items-center justify-center rounded border border-dashed border-gray-600 p-2 text-center text-xs text-gray-400 hover:border-amber-400"
            >
              {thumbnail ? (
                <img src={thumbnail.url} alt="Thumbnail" className="max-h-[100px]" />
              ) : (
                <>
                  <span>Click to select thumbnail</span>
                  <span>JPEG, PNG, WebP, GIF, or SVG (max 10 MB)</span>
                </>
              )}
            </div>
          </div>
          <div>
            <p className="mb-1">
              Preview Images ({previews.length}/{MAX_PREVIEW_IMAGES})
            </p>
            <input ref={previewInput} type="file" hidden multiple accept={IMAGE_ACCEPT} data-testid="previews-input" onChange={(e) => void pickPreviews(e.target.files)} />
            <div className="flex flex-wrap gap-2">
              {previews.map((p, i) => (
                <div key={p.url + i} className="group relative h-16 w-16">
                  <img src={p.url} alt={`Preview ${i + 1}`} className="h-full w-full rounded object-cover" />
                  <button
                    type="button"
                    aria-label={`Remove preview ${i + 1}`}
                    onClick={() => setPreviews((list) => list.filter((_, j) => j !== i))}
                    className="absolute right-0 top-0 rounded bg-black/70 p-0.5 opacity-0 focus:opacity-100 group-hover:opacity-100"
                  >
                    <X size={12} aria-hidden />
                  </button>
                </div>
              ))}
              {previews.length < MAX_PREVIEW_IMAGES && (
                <button type="button" aria-label="Add preview images" onClick={() => previewInput.current?.click()} className="h-16 w-16 rounded border border-dashed border-gray-600 text-xl hover:border-amber-400">
                  +
                </button>
              )}
            </div>
          </div>
          {error && (
            <p role="alert" className="flex items-center gap-1 text-red-300">
              <AlertCircle size={14} aria-hidden />
              {error}
            </p>
          )}
          <div className="flex justify-end gap-2">
            <button type="button" onClick={onClose} className="rounded px-3 py-1.5 hover:bg-white/10">
              Cancel
            </button>
            <button type="submit" className="rounded bg-accent px-3 py-1.5 text-white">
              Publish
            </button>
          </div>
        </form>
      )}
    </Modal>
  );
}
