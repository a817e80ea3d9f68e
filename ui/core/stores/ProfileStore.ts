import type { Profile } from '../records/Profile';
import { defaultChannel, deletedId, errorText, type PushChannel } from '../services/backendChannel';
import { profileService, type ProfileService } from '../services/ProfileService';
import { StoreBase } from './StoreBase';

export const BACK_STACK_LIMIT = 50;

export class ProfileStore extends StoreBase {
  profiles: Profile[] = [];
  activeProfile: string | null = null;
  backStack: string[] = [];
  _pendingPageId: string | null = null;

  constructor(
    private readonly service: ProfileService = profileService,
    private readonly pushes: PushChannel = defaultChannel,
  ) {
    super();
  }

  initialize(): void {
    void this.loadProfiles();
    this.pushes.on('profile:created', this.onCreated);
    this.pushes.on('profile:updated', this.onUpdated);
    this.pushes.on('profile:deleted', this.onDeleted);
    this.pushes.on('profile:reordered', this.onReordered);
    this.pushes.on('profile:switch', this.onSwitch);
    this.pushes.on('profile:back', this.onBack);
  }

  async loadProfiles(): Promise<Profile[]> {
    this.setLoading(true);
    this.clearError();
    try {
      this.profiles = await this.service.listProfiles();
      this.emit('change');
      return this.profiles;
    } catch (err) {
      console.error('Error loading profiles:', err);
      this.profiles = [];
      this.emit('change');
      return [];
    } finally {
      this.setLoading(false);
    }
  }

  async createProfile(data: Record<string, unknown>): Promise<Profile> {
    this.setLoading(true);
    this.clearError();
    try {
      const profile = await this.service.createProfile(data);
      this.addIfNew(profile);
      this.emit('change');
      return profile;
    } catch (err) {
      console.error('Error creating profile:', err);
      this.setError(errorText(err, 'Failed to create profile'));
      throw err;
    } finally {
      this.setLoading(false);
    }
  }

  async updateProfile(profileId: string, changes: Record<string, unknown>): Promise<Profile> {
    try {
      const profile = await this.service.updateProfile(profileId, changes);
      if (profile && profile.id !== undefined) {
        this.profiles = this.profiles.map((p) => (p.id === profile.id ? profile : p));
      }
      this.emit('change');
      return profile;
    } catch (err) {
      console.error('Error updating profile:', err);
      this.setError(errorText(err, 'Failed to update profile'));
      throw err;
    }
  }

  async deleteProfile(profileId: string): Promise<void> {
    try {
      await this.service.deleteProfile(profileId);
      this.removeProfile(profileId);
      this.emit('change');
    } catch (err) {
      console.error('Error deleting profile:', err);
      this.setError(errorText(err, 'Failed to delete profile'));
      throw err;
    }
  }

  getProfiles(): Profile[] {
    return this.profiles;
  }

  getProfileById(id: string): Profile | null {
    return this.profiles.find((p) => p.id === id) ?? null;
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

  private addIfNew(profile: Profile | undefined): boolean {
    if (!profile || profile.id === undefined) return false;
    if (this.profiles.some((p) => p.id === profile.id)) return false;
    this.profiles = [...this.profiles, profile];
    return true;
  }

  private removeProfile(profileId: string): void {
    this.profiles = this.profiles.filter((p) => p.id !== profileId);
    if (this.activeProfile === profileId) {
      this.activeProfile = this.profiles[0]?.id ?? null;
    }
  }

  private onCreated = (payload: { profile?: Profile } | undefined): void => {
    if (this.addIfNew(payload?.profile)) this.emit('change');
  };

  private onUpdated = (payload: { profile?: Profile } | undefined): void => {
    const pushed = payload?.profile;
    if (!pushed || pushed.id === undefined) return;
    this.profiles = this.profiles.map((p) => (p.id === pushed.id ? { ...p, ...pushed } : p));
    this.emit('change');
  };

  private onDeleted = (payload: unknown): void => {
    const id = deletedId(payload, 'profileId', 'profile_id');
    if (id === undefined) return;
    this.removeProfile(id);
    this.emit('change');
  };

  private onReordered = (payload: { profiles?: unknown } | undefined): void => {
    if (!Array.isArray(payload?.profiles)) return;
    this.profiles = payload.profiles as Profile[];
    this.emit('change');
  };

  private onSwitch = (payload: { profileId?: string; pageId?: string } | undefined): void => {
    if (!payload?.profileId) return;
    this._pendingPageId = payload.pageId ?? null;
    this.setActiveProfile(payload.profileId);
  };

  private onBack = (): void => {
    this.popActiveProfile();
  };
}

export const profileStore = new ProfileStore();
