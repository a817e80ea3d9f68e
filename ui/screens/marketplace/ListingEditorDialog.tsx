// Changes one of the seller's listings: its details, images, bundle and status. Every
// listing the service returns goes back to the list.
import { AlertCircle, Check, ExternalLink, ImagePlus, Loader2, X } from 'lucide-react';
import { useEffect, useId, useRef, useState, type ChangeEvent } from 'react';
import {
  LISTING_IMAGE_ACCEPT,
  MAX_LISTING_PREVIEWS,
  parseTags,
  previewUrl,
  previewsProblem,
  priceCentsOf,
  priceText,
  statusAction,
  statusBanner,
  textItems,
  thumbnailProblem,
  thumbnailUrl,
  webEditorUrl,
} from '../../core/market/listings';
import { MARKETPLACE_CATEGORIES, type MarketplaceListing } from '../../core/services/MarketplaceClient';
import { ConfirmDialog } from '../../kit/ConfirmDialog';
import { Modal } from '../../kit/Modal';
import { UiButton } from '../../kit/UiButton';
import { useServices } from '../../wiring/services';
import { useStores } from '../../wiring/stores';
import { useStore } from '../../wiring/useStore';
import { BANNER_CLASS } from './tones';

export interface ListingEditorDialogProps {
  listing: MarketplaceListing | null;
  marketplaceUrl: string;
  /** The time of the listing's last image change, to load its current pictures. */
  imageVersion?: number;
  onClose: () => void;
  /** A listing the service returned; `imagesChanged` when its pictures are new. */
  onListing: (listing: MarketplaceListing, imagesChanged?: boolean) => void;
  openUrl: (url: string) => void;
}

type Message = { type: 'success' | 'error'; text: string } | null;

interface NewImage {
  file: File;
  dataUrl: string;
}

const SAVED_NOTICE_MS = 2000;

function readDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('Could not read the file'));
    reader.readAsDataURL(file);
  });
}

function failure(err: unknown, fallback: string): string {
  return err instanceof Error && err.message ? err.message : fallback;
}

export function ListingEditorDialog(props: ListingEditorDialogProps) {
  if (!props.listing) return null;
  return <ListingEditor {...props} listing={props.listing} />;
}

function ListingEditor({ listing, marketplaceUrl, imageVersion, onClose, onListing, openUrl }: ListingEditorDialogProps & { listing: MarketplaceListing }) {
  const { marketplaceClient } = useServices();
  const { profileStore } = useStores();
  const profiles = useStore(profileStore, (s) => s.getProfiles());
  const listingName = typeof listing.name === 'string' ? listing.name : '';

  const [name, setName] = useState(listingName);
  const [description, setDescription] = useState(typeof listing.description === 'string' ? listing.description : '');
  const [price, setPrice] = useState(priceText(listing.price_cents));
  const [tags, setTags] = useState(textItems(listing.tags).join(', '));
  const [categories, setCategories] = useState<string[]>(textItems(listing.categories));
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);
  const [detailsError, setDetailsError] = useState<string | null>(null);

  const [status, setStatus] = useState<unknown>(listing.status ?? 'draft');
  const [rejectionReason, setRejectionReason] = useState(listing.rejection_reason);
  const [changingStatus, setChangingStatus] = useState(false);

  const [thumbnail, setThumbnail] = useState<string | null>(
    listing.thumbnail_url ? thumbnailUrl(marketplaceUrl, listing.id, imageVersion) : null,
  );
  // Positions of the kept previews refer to the list as last loaded.
  const [loadedPreviews, setLoadedPreviews] = useState<string[]>(textItems(listing.preview_urls));
  const [previewVersion, setPreviewVersion] = useState(imageVersion);
  const [kept, setKept] = useState<number[]>(() => loadedPreviews.map((_p, i) => i));
  const [newThumbnail, setNewThumbnail] = useState<NewImage | null>(null);
  const [newPreviews, setNewPreviews] = useState<NewImage[]>([]);
  const [previewsChanged, setPreviewsChanged] = useState(false);
  const [mediaSaving, setMediaSaving] = useState(false);
  const [mediaMessage, setMediaMessage] = useState<Message>(null);

  // Until the user picks one, the profile of the listing's name, once the profiles are there.
  const [pickedProfileId, setPickedProfileId] = useState<string | null>(null);
  const profileId = pickedProfileId ?? profiles.find((p) => p.name === listingName)?.id ?? '';
  const [updating, setUpdating] = useState(false);
  const [bundleMessage, setBundleMessage] = useState<Message>(null);
  const [confirmingBundle, setConfirmingBundle] = useState(false);

  const priceId = useId();
  const thumbnailInput = useRef<HTMLInputElement>(null);
  const previewInput = useRef<HTMLInputElement>(null);
  const open = useRef(true);
  useEffect(() => {
    open.current = true;
    return () => {
      open.current = false;
    };
  }, []);

  useEffect(() => {
    if (!saved) return;
    const timer = setTimeout(() => setSaved(false), SAVED_NOTICE_MS);
    return () => clearTimeout(timer);
  }, [saved]);

  const banner = statusBanner({ status, rejection_reason: rejectionReason });
  const action = statusAction(status);
  const previewCount = kept.length + newPreviews.length;

  const saveDetails = async () => {
    setSaving(true);
    setDetailsError(null);
    try {
      if (name.trim() === '') throw new Error('Name is required');
      const updated = await marketplaceClient.updateListing(listing.id, {
        name: name.trim(),
        description,
        price_cents: priceCentsOf(price),
        categories,
        tags: parseTags(tags),
      });
      if (!open.current) return;
      setSaved(true);
      onListing(updated);
    } catch (err) {
      if (open.current) setDetailsError(failure(err, 'Failed to save'));
    } finally {
      if (open.current) setSaving(false);
    }
  };

  const changeStatus = async (next: string) => {
    setChangingStatus(true);
    setDetailsError(null);
    try {
      const updated = await marketplaceClient.updateListing(listing.id, { status: next });
      if (!open.current) return;
      setStatus(updated.status);
      setRejectionReason(updated.rejection_reason);
      onListing(updated);
    } catch (err) {
      if (open.current) setDetailsError(failure(err, 'Status change failed'));
    } finally {
      if (open.current) setChangingStatus(false);
    }
  };

  const chooseThumbnail = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (!file) return;
    const problem = thumbnailProblem(file);
    if (problem) return setMediaMessage({ type: 'error', text: problem });
    const dataUrl = await readDataUrl(file);
    if (!open.current) return;
    setNewThumbnail({ file, dataUrl });
    setMediaMessage(null);
  };

  const choosePreviews = async (event: ChangeEvent<HTMLInputElement>) => {
    const files = [...(event.target.files ?? [])];
    event.target.value = '';
    if (files.length === 0) return;
    const problem = previewsProblem(files, previewCount);
    if (problem) return setMediaMessage({ type: 'error', text: problem });
    setPreviewsChanged(true);
    const read = await Promise.all(files.map(async (file) => ({ file, dataUrl: await readDataUrl(file) })));
    if (open.current) setNewPreviews((before) => [...before, ...read]);
  };

  const removeKept = (index: number) => {
    setKept((before) => before.filter((_p, i) => i !== index));
    setPreviewsChanged(true);
  };

  const saveMedia = async () => {
    if (!newThumbnail && !previewsChanged) return setMediaMessage({ type: 'error', text: 'Nothing to save' });
    setMediaSaving(true);
    setMediaMessage(null);
    const sentThumbnail = newThumbnail !== null;
    try {
      const updated = await marketplaceClient.updateListingMedia(listing.id, {
        thumbnailFile: newThumbnail?.file ?? null,
        ...(previewsChanged ? { previewsDirty: true, previewsKeep: kept.map((i) => loadedPreviews[i]), previewFiles: newPreviews.map((p) => p.file) } : {}),
      });
      if (!open.current) return;
      const version = Date.now();
      if (updated.thumbnail_url) setThumbnail(thumbnailUrl(marketplaceUrl, listing.id, version));
      const previews = textItems(updated.preview_urls);
      setLoadedPreviews(previews);
      setKept(previews.map((_p, i) => i));
      setPreviewVersion(version);
      if (updated.status) setStatus(updated.status);
      setNewThumbnail(null);
      setNewPreviews([]);
      setPreviewsChanged(false);
      onListing(updated, true);
      setMediaMessage({
        type: 'success',
        text: sentThumbnail ? 'Media updated. Thumbnail changes trigger AI re-review.' : 'Previews updated.',
      });
    } catch (err) {
      if (open.current) setMediaMessage({ type: 'error', text: failure(err, 'Media update failed') });
    } finally {
      if (open.current) setMediaSaving(false);
    }
  };

  const chosenProfile = profiles.find((p) => p.id === profileId);

  const askReplaceBundle = () => {
    if (!profileId) return setBundleMessage({ type: 'error', text: 'Pick a local profile first' });
    setConfirmingBundle(true);
  };

  const replaceBundle = async () => {
    setConfirmingBundle(false);
    setUpdating(true);
    setBundleMessage(null);
    try {
      const updated = (await marketplaceClient.updateListingBundle(listing.id, profileId)) as MarketplaceListing | undefined;
      if (!open.current) return;
      setStatus(updated?.status ?? 'pending_review');
      onListing({ ...(updated ?? {}), id: listing.id, status: updated?.status ?? 'pending_review' } as MarketplaceListing);
      setBundleMessage({ type: 'success', text: 'Bundle replaced. Listing is re-queued for review.' });
    } catch (err) {
      if (open.current) setBundleMessage({ type: 'error', text: failure(err, 'Update failed') });
    } finally {
      if (open.current) setUpdating(false);
    }
  };

  const toggleCategory = (category: string) =>
    setCategories((before) => (before.includes(category) ? before.filter((c) => c !== category) : [...before, category]));

  const fieldClass =
    'w-full rounded border border-edge bg-surface-sunken px-3 py-2 text-sm text-white focus:border-accent focus:outline-none disabled:opacity-50';
  const shownThumbnail = newThumbnail?.dataUrl ?? thumbnail;

  return (
    <Modal isOpen onClose={onClose} title="Edit Listing">
      <div className="space-y-5">
        <div role="status" className={`rounded border px-3 py-2 ${BANNER_CLASS[banner.tone]}`}>
          <p className="font-semibold">{banner.label}</p>
          {banner.note && <p className="text-sm">{banner.note}</p>}
        </div>

        <section aria-label="Details" className="space-y-3">
          <label className="block text-sm">
            <span className="mb-1 block text-gray-300">Listing Name</span>
            <input className={fieldClass} value={name} maxLength={100} disabled={saving} onChange={(e) => setName(e.target.value)} />
          </label>
          <label className="block text-sm">
            <span className="mb-1 block text-gray-300">Description</span>
            <textarea
              className={fieldClass}
              rows={3}
              maxLength={2000}
              placeholder="What does this profile do? Who's it for?"
              value={description}
              disabled={saving}
              onChange={(e) => setDescription(e.target.value)}
            />
          </label>
          <div className="text-sm">
            <label htmlFor={priceId} className="mb-1 block text-gray-300">
              Price
            </label>
            <span className="flex items-center gap-2">
              <span aria-hidden>$</span>
              <input
                id={priceId}
                className={fieldClass}
                type="number"
                min={0}
                step={0.01}
                value={price}
                disabled={saving}
                onChange={(e) => setPrice(e.target.value)}
              />
            </span>
            <span className="mt-1 block text-xs text-gray-400">0 = free. Paid listings must be ≥ $1.</span>
          </div>
          <label className="block text-sm">
            <span className="mb-1 block text-gray-300">Tags</span>
            <input className={fieldClass} placeholder="obs, streaming" value={tags} disabled={saving} onChange={(e) => setTags(e.target.value)} />
          </label>
          <fieldset className="text-sm">
            <legend className="mb-1 text-gray-300">Categories</legend>
            <div className="flex flex-wrap gap-1.5">
              {MARKETPLACE_CATEGORIES.map((category) => (
                <button
                  key={category}
                  type="button"
                  aria-pressed={categories.includes(category)}
                  disabled={saving}
                  onClick={() => toggleCategory(category)}
                  className={`rounded-full border px-2.5 py-0.5 text-xs disabled:opacity-50 ${
                    categories.includes(category) ? 'border-accent bg-accent/30 text-white' : 'border-edge text-gray-300 hover:bg-surface-hover'
                  }`}
                >
                  {category}
                </button>
              ))}
            </div>
          </fieldset>
          {detailsError && (
            <p role="alert" className="flex items-center gap-2 text-sm text-red-400">
              <AlertCircle size={16} aria-hidden /> {detailsError}
            </p>
          )}
          {saved && (
            <p className="flex items-center gap-2 text-sm text-green-400">
              <Check size={16} aria-hidden /> Changes saved
            </p>
          )}
          <div className="flex justify-end gap-2">
            <UiButton variant="secondary" onClick={onClose}>
              Cancel
            </UiButton>
            <UiButton disabled={saving} onClick={() => void saveDetails()}>
              {saving ? (
                <span className="flex items-center gap-2">
                  <Loader2 size={16} className="animate-spin" aria-hidden /> Saving
                </span>
              ) : (
                'Save Changes'
              )}
            </UiButton>
          </div>
        </section>

        <section aria-label="Images" className="space-y-3 border-t border-edge-subtle pt-4">
          <h3 className="font-semibold">Images</h3>
          <div>
            <p className="mb-1 text-sm text-gray-300">Thumbnail</p>
            <div className="flex items-start gap-3">
              <div className="h-24 w-24 shrink-0 overflow-hidden rounded bg-surface-sunken">
                {shownThumbnail ? (
                  <img src={shownThumbnail} alt="Thumbnail" className="h-full w-full object-cover" />
                ) : (
                  <div className="flex h-full items-center justify-center text-gray-500">
                    <ImagePlus size={24} aria-hidden />
                  </div>
                )}
              </div>
              <div className="space-y-1">
                <div className="flex gap-2">
                  <UiButton variant="outline" className="text-sm" disabled={mediaSaving} onClick={() => thumbnailInput.current?.click()}>
                    {newThumbnail ? 'Change' : 'Replace'}
                  </UiButton>
                  {newThumbnail && (
                    <UiButton variant="ghost" className="text-sm" disabled={mediaSaving} onClick={() => setNewThumbnail(null)}>
                      Undo
                    </UiButton>
                  )}
                </div>
                <p className="text-xs text-gray-400">Replacing the thumbnail triggers AI re-review.</p>
              </div>
              <input
                ref={thumbnailInput}
                type="file"
                accept={LISTING_IMAGE_ACCEPT}
                className="hidden"
                data-testid="thumbnail-input"
                onChange={(e) => void chooseThumbnail(e)}
              />
            </div>
          </div>
          <div>
            <p className="mb-1 text-sm text-gray-300">Preview Images (up to 5)</p>
            <ul className="flex flex-wrap gap-2">
              {kept.map((position, index) => (
                <li key={`kept-${position}`} className="relative h-16 w-16 overflow-hidden rounded bg-surface-sunken">
                  <img
                    src={previewUrl(marketplaceUrl, listing.id, position, previewVersion)}
                    alt={`Preview ${index + 1}`}
                    className="h-full w-full object-cover"
                  />
                  <RemoveMark disabled={mediaSaving} onClick={() => removeKept(index)} />
                </li>
              ))}
              {newPreviews.map((preview, index) => (
                <li key={`new-${index}`} className="relative h-16 w-16 overflow-hidden rounded bg-surface-sunken">
                  <img src={preview.dataUrl} alt={`New preview ${index + 1}`} className="h-full w-full object-cover" />
                  <span className="absolute bottom-0 left-0 bg-accent px-1 text-[10px] font-bold text-white">NEW</span>
                  <RemoveMark disabled={mediaSaving} onClick={() => setNewPreviews((before) => before.filter((_p, i) => i !== index))} />
                </li>
              ))}
              {previewCount < MAX_LISTING_PREVIEWS && (
                <li>
                  <button
                    type="button"
                    title="Add preview"
                    aria-label="Add preview"
                    disabled={mediaSaving}
                    onClick={() => previewInput.current?.click()}
                    className="flex h-16 w-16 items-center justify-center rounded border border-dashed border-edge text-gray-400 hover:bg-surface-hover disabled:opacity-50"
                  >
                    <ImagePlus size={20} aria-hidden />
                  </button>
                </li>
              )}
            </ul>
            <input
              ref={previewInput}
              type="file"
              multiple
              accept={LISTING_IMAGE_ACCEPT}
              className="hidden"
              data-testid="preview-input"
              onChange={(e) => void choosePreviews(e)}
            />
          </div>
          <UiButton disabled={mediaSaving || (!newThumbnail && !previewsChanged)} onClick={() => void saveMedia()}>
            {mediaSaving ? (
              <span className="flex items-center gap-2">
                <Loader2 size={16} className="animate-spin" aria-hidden /> Uploading
              </span>
            ) : (
              'Save Media'
            )}
          </UiButton>
          <MessageLine message={mediaMessage} />
        </section>

        <section aria-label="Update Profile Contents" className="space-y-2 border-t border-edge-subtle pt-4">
          <h3 className="font-semibold">Update Profile Contents</h3>
          <p className="text-sm text-gray-400">
            Replace what buyers download with a fresh export of a local profile. Metadata (name, price, thumbnail) stays the same. Re-review will
            be triggered.
          </p>
          <div className="flex flex-wrap items-center gap-2">
            <select
              aria-label="Local profile"
              className={`${fieldClass} min-w-0 flex-1`}
              value={profileId}
              disabled={updating || profiles.length === 0}
              onChange={(e) => setPickedProfileId(e.target.value)}
            >
              <option value="">Select a local profile…</option>
              {profiles.map((p) => (
                <option key={p.id} value={p.id}>
                  {p.name}
                </option>
              ))}
            </select>
            <UiButton disabled={updating || !profileId} onClick={askReplaceBundle}>
              {updating ? (
                <span className="flex items-center gap-2">
                  <Loader2 size={16} className="animate-spin" aria-hidden /> Updating
                </span>
              ) : (
                'Replace Bundle'
              )}
            </UiButton>
          </div>
          <MessageLine message={bundleMessage} />
        </section>

        <section aria-label="Listing Status" className="space-y-2 border-t border-edge-subtle pt-4">
          <div className="flex items-center justify-between gap-2">
            <h3 className="font-semibold">Listing Status</h3>
            <button
              type="button"
              onClick={() => openUrl(webEditorUrl(marketplaceUrl, listing.id))}
              className="flex items-center gap-1 text-sm text-accent hover:underline"
            >
              Open web editor <ExternalLink size={14} aria-hidden />
            </button>
          </div>
          {action && (
            <UiButton variant="outline" disabled={changingStatus} onClick={() => void changeStatus(action.next)}>
              {action.label}
            </UiButton>
          )}
        </section>
      </div>
      <ConfirmDialog
        isOpen={confirmingBundle}
        title="Replace Bundle"
        variant="warning"
        confirmLabel="Replace"
        message={`Replace the published contents of "${listingName}" with the current contents of "${chosenProfile?.name || 'profile'}"? The listing will return to "Pending Review" for AI re-moderation.`}
        onConfirm={() => void replaceBundle()}
        onCancel={() => setConfirmingBundle(false)}
      />
    </Modal>
  );
}

function RemoveMark({ onClick, disabled }: { onClick: () => void; disabled: boolean }) {
  return (
    <button
      type="button"
      title="Remove"
      aria-label="Remove"
      disabled={disabled}
      onClick={onClick}
      className="absolute right-0.5 top-0.5 rounded-full bg-black/70 p-0.5 text-white hover:bg-red-600 disabled:opacity-50"
    >
      <X size={12} aria-hidden />
    </button>
  );
}

function MessageLine({ message }: { message: Message }) {
  if (!message) return null;
  return (
    <p role={message.type === 'error' ? 'alert' : 'status'} className={`text-sm ${message.type === 'error' ? 'text-red-400' : 'text-green-400'}`}>
      {message.text}
    </p>
  );
}
