// Creates or edits a profile: name and description, and (when editing) its own
// screensaver and auto-activate triggers, plus the marketplace details that
// pre-fill a later publication. Triggers are saved at once; the rest on Save.
import { ChevronDown, ChevronRight } from 'lucide-react';
import { useEffect, useRef, useState, type FormEvent, type ReactNode } from 'react';
import { useServices } from '../../wiring/services';
import { DESCRIPTION_MAX_LENGTH, NAME_MAX_LENGTH, tooLong, type IdleTimeoutMinutes, type Profile, type ProfileFormData } from '../../core/records';
import { errorText } from '../../core/services/backendChannel';
import { LimitedTextField } from '../../kit/LimitedTextField';
import { Modal } from '../../kit/Modal';
import { UiButton } from '../../kit/UiButton';
import { MarketplaceDetails, type MarketplaceValues } from './MarketplaceDetails';
import {
  MAX_PREVIEWS,
  marketplaceDraft,
  priceText,
  profileTriggers,
  screensaverFields,
  screensaverMode,
  triggerCountText,
  type ScreensaverMode,
} from './profileFields';
import { ScreensaverChoice, type ScreensaverList } from './ScreensaverSection';
import { TriggerList } from './TriggerSection';

/** Saves the form's data: creates a profile when profileId is null, else updates that one. */
export type SubmitProfile = (data: ProfileFormData, profileId: string | null) => Promise<Profile>;

export interface ProfileFormProps {
  isOpen: boolean;
  onClose: () => void;
  onSubmit: SubmitProfile;
  /** The profile as it was when the edit began; null creates one. */
  profile: Profile | null;
}

export function ProfileForm({ isOpen, onClose, onSubmit, profile }: ProfileFormProps) {
  // The Auto-Activate section starts collapsed once, then stays as the user left it.
  const [triggersOpen, setTriggersOpen] = useState(false);
  if (!isOpen) return null;
  // A fresh body for every opening: the input starts from the profile each time.
  return (
    <ProfileFormBody
      key={profile?.id ?? 'new'}
      onClose={onClose}
      onSubmit={onSubmit}
      profile={profile}
      triggersOpen={triggersOpen}
      onTriggersToggle={() => setTriggersOpen((o) => !o)}
    />
  );
}

function Section({ title, note, open, onToggle, children }: { title: ReactNode; note?: string; open: boolean; onToggle: () => void; children: ReactNode }) {
  return (
    <section className="rounded border border-edge-subtle">
      <button type="button" aria-expanded={open} onClick={onToggle} className="flex w-full items-center gap-2 px-3 py-2 text-left text-sm font-semibold hover:bg-surface-hover">
        {open ? <ChevronDown size={16} aria-hidden /> : <ChevronRight size={16} aria-hidden />}
        <span>{title}</span>
        {note && <span className="font-normal text-gray-500">{note}</span>}
      </button>
      {open && <div className="border-t border-edge-subtle p-3">{children}</div>}
    </section>
  );
}

interface ProfileFormBodyProps extends Omit<ProfileFormProps, 'isOpen'> {
  triggersOpen: boolean;
  onTriggersToggle: () => void;
}

function ProfileFormBody({ onClose, onSubmit, profile, triggersOpen, onTriggersToggle }: ProfileFormBodyProps) {
  const { contentClient, marketplaceClient, commands } = useServices();
  // After a create whose images failed to save, the form edits the created profile.
  const [target, setTarget] = useState<Profile | null>(profile);
  const editing = target !== null;
  const draft = profile?.marketplace ?? null;

  const [name, setName] = useState(profile?.name ?? '');
  const [description, setDescription] = useState(profile?.description ?? '');
  const [market, setMarket] = useState<MarketplaceValues>(() => ({
    priceText: priceText(draft?.priceCents),
    ageRestricted: draft?.ageRestricted === true,
    categories: Array.isArray(draft?.categories) ? [...draft.categories] : [],
    tagsText: Array.isArray(draft?.tags) ? draft.tags.join(', ') : '',
    thumbnail: null,
    previews: [],
  }));
  const [marketOpen, setMarketOpen] = useState(() => (draft?.priceCents ?? 0) !== 0 || (draft?.categories?.length ?? 0) > 0);
  const [mode, setMode] = useState<ScreensaverMode>(() => screensaverMode(profile?.screensaverEnabled));
  const [timeout, setTimeoutChoice] = useState<IdleTimeoutMinutes>(profile?.screensaverIdleTimeoutMinutes ?? null);
  const [assetId, setAssetId] = useState<string | null>(profile?.screensaverAssetId ?? null);
  const [screensaverOpen, setScreensaverOpen] = useState(() => profile?.screensaverEnabled === true || profile?.screensaverEnabled === false);
  const [screensavers, setScreensavers] = useState<ScreensaverList>(() => ({ state: screensaverOpen ? 'loading' : 'idle' }));
  const [triggerCount, setTriggerCount] = useState(() => profileTriggers(profile).length);
  const [saving, setSaving] = useState(false);
  const [imageError, setImageError] = useState<string | null>(null);
  // A failed save is told here, in front of the list: the dialog stays with what was typed.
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

  // The images are kept apart from the profile: read them each time an edit begins.
  useEffect(() => {
    if (!profile) return;
    void marketplaceClient.getDraftAssets(profile.id).then((assets) => {
      if (!alive.current) return;
      setMarket((m) => ({ ...m, thumbnail: assets.thumbnailDataUrl, previews: assets.previewDataUrls.slice(0, MAX_PREVIEWS) }));
      if (assets.thumbnailDataUrl) setMarketOpen(true);
    });
  }, [profile, marketplaceClient]);

  const fetchScreensavers = () => {
    contentClient.listContent('screensavers').then(
      (data) => alive.current && setScreensavers({ state: 'loaded', items: Array.isArray(data?.screensavers) ? data.screensavers : [] }),
      (err) => alive.current && setScreensavers({ state: 'error', message: errorText(err, 'Failed to load screensavers') }),
    );
  };

  // Opened with the section expanded: its list is asked for at once.
  const startedOpen = useRef(screensaverOpen);
  useEffect(() => {
    if (startedOpen.current) fetchScreensavers();
    // Only on opening.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const toggleScreensaver = () => {
    const opening = !screensaverOpen;
    setScreensaverOpen(opening);
    if (opening && screensavers.state === 'idle') {
      setScreensavers({ state: 'loading' });
      fetchScreensavers();
    }
  };

  const chooseMode = (next: ScreensaverMode) => {
    setMode(next);
    if (next !== 'override') {
      setTimeoutChoice(null);
      setAssetId(null);
    }
  };

  const unsendable = name.trim() === '' || tooLong(name, NAME_MAX_LENGTH) || tooLong(description, DESCRIPTION_MAX_LENGTH);
  const submit = async (e?: FormEvent) => {
    e?.preventDefault();
    const trimmed = name.trim();
    if (unsendable || saving) return;
    setSaving(true);
    setImageError(null);
    setSaveError(null);
    const data: ProfileFormData = {
      name: trimmed,
      description: description.trim(),
      ...screensaverFields(mode, timeout, assetId),
      marketplace: marketplaceDraft({
        priceText: market.priceText,
        categories: market.categories,
        tagsText: market.tagsText,
        ageRestricted: market.ageRestricted,
        hasThumbnail: market.thumbnail !== null,
        previewCount: market.previews.length,
      }),
    };
    let saved: Profile;
    try {
      saved = await onSubmit(data, target?.id ?? null);
    } catch (err) {
      console.error('Error submitting profile:', err);
      if (!alive.current) return;
      setSaveError(errorText(err, editing ? 'Failed to update profile' : 'Failed to create profile'));
      setSaving(false);
      return;
    }
    const id = saved?.id ?? target?.id;
    if (id) {
      try {
        await marketplaceClient.saveDraftAssets(id, { thumbnailDataUrl: market.thumbnail, previewDataUrls: market.previews });
      } catch (err) {
        // The profile is saved; the images stay in the form so that Save can try again.
        console.error('Error saving marketplace images:', err);
        if (!alive.current) return;
        setTarget(saved ?? target);
        setImageError(`The profile was saved, but its marketplace images were not: ${errorText(err, 'Failed to save draft assets')}`);
        setMarketOpen(true);
        setSaving(false);
        return;
      }
    }
    if (!alive.current) return;
    setSaving(false);
    onClose();
  };

  return (
    <Modal isOpen onClose={onClose} title={editing ? 'Edit Profile' : 'Create Profile'}>
      <form onSubmit={(e) => void submit(e)} className="space-y-4">
        <LimitedTextField label="Name" value={name} max={NAME_MAX_LENGTH} placeholder="My Profile" inputRef={nameInput} onChange={setName} />
        <LimitedTextField
          label="Description"
          rows={3}
          value={description}
          max={DESCRIPTION_MAX_LENGTH}
          placeholder="Optional description..."
          onChange={setDescription}
        />
        {editing && (
          <Section title="Screensaver" note="— overrides global setting per profile" open={screensaverOpen} onToggle={toggleScreensaver}>
            <ScreensaverChoice
              mode={mode}
              timeout={timeout}
              assetId={assetId}
              list={screensavers}
              onMode={chooseMode}
              onTimeout={setTimeoutChoice}
              onAsset={setAssetId}
            />
          </Section>
        )}
        {editing && target && (
          <Section
            title={
              <>
                Auto-Activate
                {triggerCount > 0 && <span className="ml-2 font-normal text-gray-400">{triggerCountText(triggerCount)}</span>}
              </>
            }
            open={triggersOpen}
            onToggle={onTriggersToggle}
          >
            <TriggerList profileId={target.id} initial={profileTriggers(profile ?? target)} commands={commands} onCount={setTriggerCount} />
          </Section>
        )}
        <Section title="Marketplace details" note="— optional, pre-fills when you publish" open={marketOpen} onToggle={() => setMarketOpen((o) => !o)}>
          <MarketplaceDetails
            values={market}
            disabled={saving}
            onChange={(change) => setMarket((m) => ({ ...m, ...change }))}
            onAddPreviews={(urls) => setMarket((m) => ({ ...m, previews: [...m.previews, ...urls].slice(0, MAX_PREVIEWS) }))}
          />
        </Section>
        {saveError && (
          <p role="alert" className="rounded border border-red-500/40 bg-red-500/10 px-3 py-2 text-sm text-red-300">
            {saveError}
          </p>
        )}
        {imageError && (
          <p role="alert" className="rounded border border-red-500/40 bg-red-500/10 px-3 py-2 text-sm text-red-300">
            {imageError}
          </p>
        )}
        <div className="flex justify-end gap-3">
          <UiButton variant="secondary" onClick={onClose}>
            Cancel
          </UiButton>
          <UiButton type="submit" disabled={unsendable || saving}>
            {saving ? 'Saving...' : editing ? 'Save' : 'Create'}
          </UiButton>
        </div>
      </form>
    </Modal>
  );
}
