import type { Button } from '../records/Button';
import { defaultChannel, deletedId, errorText, type PushChannel } from '../services/backendChannel';
import { buttonService, type ButtonService, type CommandResult } from '../services/ButtonService';
import { StoreBase } from './StoreBase';

export class ButtonStore extends StoreBase {
  buttons: Button[] = [];
  activeProfileId: string | null = null;
  /** The profile whose library `buttons` holds. */
  private buttonsProfileId: string | null = null;

  constructor(
    private readonly service: ButtonService = buttonService,
    private readonly pushes: PushChannel = defaultChannel,
  ) {
    super();
  }

  initialize(): void {
    void this.loadButtons();
    this.pushes.on('button:created', this.onCreated);
    this.pushes.on('button:updated', this.onUpdated);
    this.pushes.on('button:deleted', this.onDeleted);
  }

  async loadButtons(profileId?: string | null): Promise<Button[]> {
    this.setLoading(true);
    this.clearError();
    if (profileId) this.activeProfileId = profileId;
    const requested = this.activeProfileId;
    try {
      const buttons = await this.service.listButtons(requested);
      // The library of another profile was asked for meanwhile; this answer is stale.
      if (this.activeProfileId !== requested) return [];
      this.buttons = buttons;
      this.buttonsProfileId = requested;
      this.emit('change');
      return buttons;
    } catch (err) {
      console.error('Error loading buttons:', err);
      if (this.activeProfileId !== requested) return [];
      this.setError(errorText(err, 'Failed to load buttons'));
      // Never offer one profile's buttons as another's library.
      if (this.buttonsProfileId !== requested) {
        this.buttons = [];
        this.buttonsProfileId = requested;
        this.emit('change');
      }
      return [];
    } finally {
      if (this.activeProfileId === requested) this.setLoading(false);
    }
  }

  getButtons(): Button[] {
    return this.buttons;
  }

  getButtonById(id: string): Button | null {
    return this.buttons.find((b) => b.id === id) ?? null;
  }

  async createButton(data: Record<string, unknown>): Promise<Button> {
    this.setLoading(true);
    this.clearError();
    try {
      const payload = this.activeProfileId ? { ...data, profileId: this.activeProfileId } : data;
      const button = await this.service.createButton(payload);
      this.addIfNew(button);
      this.emit('change');
      return button;
    } catch (err) {
      console.error('Error creating button:', err);
      this.setError(errorText(err, 'Failed to create button'));
      throw err;
    } finally {
      this.setLoading(false);
    }
  }

  async updateButton(buttonId: string, changes: Record<string, unknown>): Promise<Button> {
    try {
      const button = await this.service.updateButton(buttonId, changes);
      this.replaceButton(button);
      this.emit('change');
      return button;
    } catch (err) {
      console.error('Error updating button:', err);
      this.setError(errorText(err, 'Failed to update button'));
      throw err;
    }
  }

  async deleteButton(buttonId: string): Promise<void> {
    try {
      await this.service.deleteButton(buttonId);
      this.buttons = this.buttons.filter((b) => b.id !== buttonId);
      this.emit('change');
    } catch (err) {
      console.error('Error deleting button:', err);
      this.setError(errorText(err, 'Failed to delete button'));
      throw err;
    }
  }

  async testCommand(action: string, actionConfig: Record<string, unknown>): Promise<CommandResult> {
    try {
      return await this.service.testCommand(action, actionConfig);
    } catch (err) {
      console.error('Error testing command:', err);
      throw err;
    }
  }

  private addIfNew(button: Button | undefined): boolean {
    if (!button || button.id === undefined) return false;
    if (this.buttons.some((b) => b.id === button.id)) return false;
    this.buttons = [...this.buttons, button];
    return true;
  }

  private replaceButton(button: Button | undefined): void {
    if (!button || button.id === undefined) return;
    this.buttons = this.buttons.map((b) => (b.id === button.id ? button : b));
  }

  private onCreated = (payload: { button?: Button } | undefined): void => {
    const button = payload?.button;
    if (!button) return;
    if (this.activeProfileId && button.profileId && button.profileId !== this.activeProfileId) return;
    if (this.addIfNew(button)) this.emit('change');
  };

  private onUpdated = (payload: { button?: Button } | undefined): void => {
    if (!payload?.button || payload.button.id === undefined) return;
    this.replaceButton(payload.button);
    this.emit('change');
  };

  private onDeleted = (payload: unknown): void => {
    const id = deletedId(payload, 'buttonId', 'button_id');
    if (id === undefined) return;
    this.buttons = this.buttons.filter((b) => b.id !== id);
    this.emit('change');
  };
}

export const buttonStore = new ButtonStore();
