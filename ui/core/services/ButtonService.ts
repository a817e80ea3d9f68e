import type { ButtonFields, CommandResult } from '../../../protocol';
import type { Button } from '../records/Button';
import { defaultChannel, requestOk, type CommandChannel } from './backendChannel';

export type { CommandResult };

export class ButtonService {
  constructor(private readonly channel: CommandChannel = defaultChannel) {}

  async listButtons(profileId?: string | null): Promise<Button[]> {
    const payload = profileId ? { profileId } : {};
    const ack = await requestOk(this.channel, 'button:list', payload, 'Failed to list buttons');
    return Array.isArray(ack.buttons) ? ack.buttons : [];
  }

  async createButton(data: ButtonFields): Promise<Button> {
    const ack = await requestOk(this.channel, 'button:create', data, 'Failed to create button');
    return ack.button as Button;
  }

  async updateButton(buttonId: string, changes: ButtonFields): Promise<Button> {
    const ack = await requestOk(this.channel, 'button:update', { buttonId, ...changes }, 'Failed to update button');
    return ack.button as Button;
  }

  async deleteButton(buttonId: string): Promise<void> {
    await requestOk(this.channel, 'button:delete', { buttonId }, 'Failed to delete button');
  }

  async testCommand(action: string, actionConfig: Record<string, unknown>): Promise<CommandResult> {
    const ack = await requestOk(this.channel, 'command:test', { action, actionConfig }, 'Command test failed');
    return ack.result && typeof ack.result === 'object' ? ack.result : {};
  }
}

export const buttonService = new ButtonService();
