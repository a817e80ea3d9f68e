import type { ProfileForm, RequestPayload } from '../../../protocol';
import type { Profile } from '../records/Profile';
import { defaultChannel, requestOk, type CommandChannel } from './backendChannel';

export class ProfileService {
  constructor(private readonly channel: CommandChannel = defaultChannel) {}

  async listProfiles(): Promise<Profile[]> {
    const ack = await requestOk(this.channel, 'profile:list', {}, 'Failed to list profiles');
    return Array.isArray(ack.profiles) ? ack.profiles : [];
  }

  async createProfile(data: ProfileForm): Promise<Profile> {
    const ack = await requestOk(this.channel, 'profile:create', data, 'Failed to create profile');
    return ack.profile as Profile;
  }

  async updateProfile(profileId: string, changes: Omit<RequestPayload<'profile:update'>, 'profileId'>): Promise<Profile> {
    const ack = await requestOk(this.channel, 'profile:update', { profileId, ...changes }, 'Failed to update profile');
    return ack.profile as Profile;
  }

  async deleteProfile(profileId: string): Promise<void> {
    await requestOk(this.channel, 'profile:delete', { profileId }, 'Failed to delete profile');
  }
}

export const profileService = new ProfileService();
