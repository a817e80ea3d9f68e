import type { ButtonFields } from '../../../protocol';
import type { Button } from '../records/Button';
import { defaultChannel, deletedId, type PushChannel } from '../services/backendChannel';
import { buttonService, type ButtonService, type CommandResult } from '../services/ButtonService';
import { ProfileRecordStore } from './RecordListStore';

export class ButtonStore extends ProfileRecordStore<Button> {
  constructor(
    private readonly service: ButtonService = buttonService,
    private readonly pushes: PushChannel = defaultChannel,
  ) {
    super();
  }

  get buttons(): Button[] {
    return this.records;
  }

  set buttons(list: Button[]) {
    this.records = list;
  }

  initialize(): void {
    void this.loadButtons();
    this.listen(this.pushes, {
      // A button of another profile than the loaded library's stays out.
      'button:created': (p) => {
        const accept = (b: Button) => !(this.activeProfileId && b.profileId && b.profileId !== this.activeProfileId);
        if (this.addRecord(p?.button, accept)) this.emit('change');
      },
      'button:updated': (p) => {
        if (this.replaceRecord(p?.button)) this.emit('change');
      },
      'button:deleted': (p) => {
        const id = deletedId(p, 'buttonId', 'button_id');
        if (id === undefined) return;
        this.removeRecord(id);
        this.emit('change');
      },
    });
  }

  /** Without a profile id: the library of the profile loaded last (none at first). */
  loadButtons(profileId?: string | null): Promise<Button[]> {
    return this.loadForProfile(profileId, { logLine: 'Error loading buttons:', fallback: 'Failed to load buttons' }, (id) =>
      this.service.listButtons(id),
    );
  }

  getButtons(): Button[] {
    return this.records;
  }

  getButtonById(id: string): Button | null {
    return this.findRecord(id);
  }

  createButton(data: ButtonFields): Promise<Button> {
    return this.run({ logLine: 'Error creating button:', fallback: 'Failed to create button', loading: true }, async () => {
      const payload = this.activeProfileId ? { ...data, profileId: this.activeProfileId } : data;
      const button = await this.service.createButton(payload);
      this.addRecord(button);
      this.emit('change');
      return button;
    });
  }

  updateButton(buttonId: string, changes: ButtonFields): Promise<Button> {
    return this.run({ logLine: 'Error updating button:', fallback: 'Failed to update button' }, async () => {
      const button = await this.service.updateButton(buttonId, changes);
      this.replaceRecord(button);
      this.emit('change');
      return button;
    });
  }

  deleteButton(buttonId: string): Promise<void> {
    return this.run({ logLine: 'Error deleting button:', fallback: 'Failed to delete button' }, async () => {
      await this.service.deleteButton(buttonId);
      this.removeRecord(buttonId);
      this.emit('change');
    });
  }

  testCommand(action: string, actionConfig: Record<string, unknown>): Promise<CommandResult> {
    return this.run({ logLine: 'Error testing command:' }, () => this.service.testCommand(action, actionConfig));
  }
}

export const buttonStore = new ButtonStore();
