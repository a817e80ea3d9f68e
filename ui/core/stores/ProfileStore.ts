import type { ProfileForm, RequestPayload } from '../../../protocol';
import type { Profile } from '../records/Profile';
import { defaultChannel, deletedId, type PushChannel } from '../services/backendChannel';
import { profileService, type ProfileService } from '../services/ProfileService';
import { RecordListStore } from './RecordListStore';

export const BACK_STACK_LIMIT = 50;

export type ProfileChanges = Omit<RequestPayload<'profile:update'>, 'profileId'>;

export class ProfileStore extends RecordListStore<Profile> {
  activeProfile: string | null = null;
  backStack: string[] = [];
  _pendingPageId: string | null = null;

  constructor(
    private readonly service: ProfileService = profileService,
    private readonly pushes: PushChannel = defaultChannel,
  ) {
    super();
  }

  get profiles(): Profile[] {
    return this.records;
  }

  set profiles(list: Profile[]) {
    this.records = list;
  }

  initialize(): void {
    void this.loadProfiles();
    this.listen(this.pushes, {
      'profile:created': (p) => {
        if (this.addRecord(p?.profile)) this.emit('change');
      },
      // The pushed fields are laid over the entry; fields not pushed stay.
      'profile:updated': (p) => {
        if (this.replaceRecord(p?.profile, true)) this.emit('change');
      },
      'profile:deleted': (p) => {
        const id = deletedId(p, 'profileId', 'profile_id');
        if (id === undefined) return;
        this.removeProfile(id);
        this.emit('change');
      },
      'profile:reordered': (p) => {
        if (!Array.isArray(p?.profiles)) return;
        this.records = p.profiles;
        this.emit('change');
      },
      'profile:switch': (p) => {
        if (!p?.profileId) return;
        this._pendingPageId = p.pageId ?? null;
        this.setActiveProfile(p.profileId);
      },
      'profile:back': () => {
        this.popActiveProfile();
      },
    });
  }

  // A failed list load empties the list and keeps the failure as the error
  // text, so a screen can tell it from a user who has no profiles yet.
  loadProfiles(): Promise<Profile[]> {
    return this.run(
      {
        logLine: 'Error loading profiles:',
        fallback: 'Failed to load profiles',
        loading: true,
        onFailure: () => {
          this.records = [];
          this.emit('change');
          return [];
        },
      },
      async () => {
        this.records = await this.service.listProfiles();
        this.emit('change');
        return this.records;
      },
    );
  }

  createProfile(data: ProfileForm): Promise<Profile> {
    return this.run({ logLine: 'Error creating profile:', fallback: 'Failed to create profile', loading: true }, async () => {
      const profile = await this.service.createProfile(data);
      this.addRecord(profile);
      this.emit('change');
      return profile;
    });
  }

  updateProfile(profileId: string, changes: ProfileChanges): Promise<Profile> {
    return this.run({ logLine: 'Error updating profile:', fallback: 'Failed to update profile' }, async () => {
      const profile = await this.service.updateProfile(profileId, changes);
      this.replaceRecord(profile);
      this.emit('change');
      return profile;
    });
  }

  deleteProfile(profileId: string): Promise<void> {
    return this.run({ logLine: 'Error deleting profile:', fallback: 'Failed to delete profile' }, async () => {
      await this.service.deleteProfile(profileId);
      this.removeProfile(profileId);
      this.emit('change');
    });
  }

  getProfiles(): Profile[] {
    return this.records;
  }

  getProfileById(id: string): Profile | null {
    return this.findRecord(id);
  }

  getActiveProfile(): Profile | null {
    return this.activeProfile === null ? null : this.getProfileById(this.activeProfile);
  }

  setActiveProfile(profileId: string): void {
    if (this.activeProfile !== null && this.activeProfile !== profileId) {
      this.backStack.push(this.activeProfile);
      if (this.backStack.length > BACK_STACK_LIMIT) {
        this.backStack.splice(0, this.backStack.length - BACK_STACK_LIMIT);
      }
    }
    this.activeProfile = profileId;
    this.emit('change');
  }

  popActiveProfile(): string | null {
    const id = this.backStack.pop();
    if (id === undefined) return null;
    this.activeProfile = id;
    this.emit('change');
    return id;
  }

  consumePendingPageNavigation(): string | null {
    const id = this._pendingPageId;
    this._pendingPageId = null;
    return id;
  }

  private removeProfile(profileId: string): void {
    this.removeRecord(profileId);
    if (this.activeProfile === profileId) {
      this.activeProfile = this.records[0]?.id ?? null;
    }
  }
}

export const profileStore = new ProfileStore();
