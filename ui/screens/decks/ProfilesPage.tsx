// Every profile as a card: create, open, edit, delete, and put them in order by dragging.
import { closestCenter, DndContext, PointerSensor, useSensor, useSensors, type DragEndEvent } from '@dnd-kit/core';
import { rectSortingStrategy, SortableContext } from '@dnd-kit/sortable';
import { RefreshCw, Search } from 'lucide-react';
import { Suspense, useCallback, useEffect, useState, type ComponentType } from 'react';
import { useNavigate } from 'react-router-dom';
import { PageLayout } from '../../wiring/frame/PageLayout';
import type { ScreenProps } from '../../wiring/screenProps';
import { useServices } from '../../wiring/services';
import { useStores } from '../../wiring/stores';
import { useStore } from '../../wiring/useStore';
import type { Profile, ProfileFormData } from '../../core/records';
import { FailureBoundary } from '../../kit/FailureBoundary';
import { UiButton } from '../../kit/UiButton';
import { CreateProfileCard } from './CreateProfileCard';
import { ProfileCard } from './ProfileCard';
import { ProfileForm } from './ProfileForm';
import { matchingProfiles, moveItem } from './profileFields';
import { CARD_GRID } from './cardGrid';

/** The publishing dialog, handed in by the application, which owns the content area's screens. */
export type ProfilePublishSlot = ComponentType<{ isOpen: boolean; onClose(): void; profile: Profile }>;

export function ProfilesPage({ connectionStatus, publishDialog: PublishDialog }: ScreenProps & { publishDialog?: ProfilePublishSlot }) {
  const { profileStore } = useStores();
  const { commands } = useServices();
  const navigate = useNavigate();
  const stored = useStore(profileStore, (s) => s.getProfiles());
  const loading = useStore(profileStore, (s) => s.getLoading());
  const error = useStore(profileStore, (s) => s.getError());
  // A drop shows its order at once; the store's next list replaces it.
  const [dropped, setDropped] = useState<{ over: Profile[]; order: Profile[] } | null>(null);
  const profiles = dropped && dropped.over === stored ? dropped.order : stored;
  const [search, setSearch] = useState('');
  const [publishing, setPublishing] = useState<Profile | null>(null);
  const [form, setForm] = useState<{ profile: Profile | null } | null>(null);
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 8 } }));

  const reload = useCallback(() => void profileStore.loadProfiles(), [profileStore]);
  useEffect(reload, [reload]);

  const shown = matchingProfiles(profiles, search);

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (!over || over.id === active.id) return;
    const from = profiles.findIndex((p) => p.id === active.id);
    const to = profiles.findIndex((p) => p.id === over.id);
    if (from < 0 || to < 0) return;
    const order = moveItem(profiles, from, to);
    setDropped({ over: stored, order });
    // Not waited for: the backend's "profile:reordered" brings the stored order.
    commands.sendCommand('profile:reorder', { orderedIds: order.map((p) => p.id) }).catch((err) => console.error('Error reordering profiles:', err));
  };

  const submit = (data: ProfileFormData, profileId: string | null) =>
    profileId === null ? profileStore.createProfile(data) : profileStore.updateProfile(profileId, data);

  return (
    <PageLayout title="Profiles" connectionStatus={connectionStatus}>
      <div className="@container mx-auto max-w-7xl space-y-5">
        <div className="flex flex-wrap items-end justify-between gap-4">
          <div>
            <h2 className="text-2xl font-bold">Profiles</h2>
            <p className="text-gray-400">Create and manage your button layout profiles</p>
          </div>
          <div className="flex items-center gap-3">
            <label className="relative">
              <Search size={16} className="pointer-events-none absolute left-2.5 top-1/2 -translate-y-1/2 text-gray-500" aria-hidden />
              <input
                type="search"
                value={search}
                placeholder="Search profiles..."
                aria-label="Search profiles"
                onChange={(e) => setSearch(e.target.value)}
                className="w-56 rounded border border-edge bg-surface-sunken py-2 pl-8 pr-3 text-sm"
              />
            </label>
            <UiButton variant="outline" className="inline-flex items-center gap-2" disabled={loading || connectionStatus !== 'connected'} onClick={reload}>
              <RefreshCw size={16} className={loading ? 'animate-spin' : ''} aria-hidden /> Refresh
            </UiButton>
          </div>
        </div>
        {connectionStatus !== 'connected' && (
          <p className="rounded-lg border border-red-500/40 bg-red-500/10 px-4 py-3 text-red-300">Disconnected from server. Some features may be unavailable.</p>
        )}
        {error && (
          <div role="alert" className="flex items-center justify-between gap-4 rounded-lg border border-red-500/40 bg-red-500/10 p-4 text-red-300">
            <span>{error}</span>
            <UiButton variant="outline" onClick={reload}>
              Try Again
            </UiButton>
          </div>
        )}
        <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
          <SortableContext items={shown.map((p) => p.id)} strategy={rectSortingStrategy}>
            <div className={CARD_GRID}>
              <CreateProfileCard onCreate={() => setForm({ profile: null })} />
              {loading ? (
                <div className="min-h-40 animate-pulse rounded-lg bg-surface-raised" aria-label="Loading profiles" />
              ) : (
                shown.map((profile) => (
                  <FailureBoundary key={profile.id} what="This profile" resetKey={profile}>
                    <ProfileCard
                      profile={profile}
                      onClick={(id) => navigate(`/profiles/${encodeURIComponent(id)}`)}
                      onEdit={(p) => setForm({ profile: p })}
                      onDelete={(id) => void profileStore.deleteProfile(id).catch(() => {})}
                      onPublish={PublishDialog ? setPublishing : undefined}
                    />
                  </FailureBoundary>
                ))
              )}
              {!loading && profiles.length === 0 && !error && (
                <div className="flex min-h-40 flex-col items-center justify-center rounded-lg bg-surface-raised p-4 text-center">
                  <p className="font-semibold">No profiles yet.</p>
                  <p className="mt-1 text-sm text-gray-400">Click &quot;Create Profile&quot; to get started.</p>
                </div>
              )}
            </div>
          </SortableContext>
        </DndContext>
      </div>
      {PublishDialog && publishing && (
        <Suspense fallback={null}>
          <PublishDialog isOpen profile={publishing} onClose={() => setPublishing(null)} />
        </Suspense>
      )}
      <ProfileForm isOpen={form !== null} profile={form?.profile ?? null} onClose={() => setForm(null)} onSubmit={submit} />
    </PageLayout>
  );
}
