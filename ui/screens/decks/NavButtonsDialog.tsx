// Offered when a profile gets its second page: a Next Page button on the first
// page and a Prev Page button on the new one.
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useId, useState } from 'react';
import type { Button, Page } from '../../core/records';
import type { PageService } from '../../core/services/PageService';
import { DialogFrame } from '../../kit/DialogFrame';
import { UiButton } from '../../kit/UiButton';

export interface NavButtonOffer {
  existing: Page;
  created: Page;
}

const NAV_LOOK: Partial<Button> = {
  category: 'Navigation',
  displayName: true,
  color: '#1a1a2e',
  textColor: '#FFFFFF',
  shape: 'rounded',
  textPosition: 'middle',
  background: { type: 'color', value: '#1a1a2e' },
  showShadow: false,
  actionCategory: 'Navigation',
};
const SIZE = { width: 17, height: 12 };

/** Places both buttons, the second only after the first; a failure stops the sequence. */
export async function addNavigationButtons(service: Pick<PageService, 'addButton'>, offer: NavButtonOffer): Promise<void> {
  await service.addButton(offer.existing.id, {
    button: { ...NAV_LOOK, name: 'Next Page', action: 'navigate_next', actionConfig: {} },
    position: { x: 82, y: 87 },
    size: SIZE,
  });
  await service.addButton(offer.created.id, {
    button: { ...NAV_LOOK, name: 'Prev Page', action: 'navigate_prev', actionConfig: {} },
    position: { x: 2, y: 87 },
    size: SIZE,
  });
}

export function NavButtonsDialog({ offer, service, onDone }: { offer: NavButtonOffer; service: Pick<PageService, 'addButton'>; onDone: () => void }) {
  const [running, setRunning] = useState(false);
  const labelId = useId();
  const accept = async () => {
    setRunning(true);
    try {
      await addNavigationButtons(service, offer);
    } catch (err) {
      console.error('Failed to add nav buttons:', err);
    }
    onDone();
  };
  return (
    <DialogFrame
      onDismiss={() => !running && onDone()}
      labelledBy={labelId}
      backdropClassName="z-50 bg-black/80"
      panelClassName="w-full max-w-md mx-4 rounded-md border border-edge-subtle bg-surface-overlay p-6 shadow-xl animate-fade-in"
    >
      <span id={labelId} className="sr-only">
        Add navigation buttons
      </span>
      <div className="flex items-center gap-2 text-amber-400">
        <ChevronLeft size={18} aria-hidden />
        <ChevronRight size={18} aria-hidden />
        <h2 className="text-lg font-semibold text-white">Add navigation buttons?</h2>
      </div>
      <p className="mt-3 text-sm text-gray-300">
        You now have multiple pages. Would you like to automatically add <strong>Next Page</strong> and <strong>Prev Page</strong> buttons to help users navigate?
      </p>
      <div className="mt-6 flex justify-end gap-3">
        <UiButton variant="secondary" disabled={running} onClick={onDone}>
          Skip
        </UiButton>
        <UiButton disabled={running} onClick={() => void accept()}>
          {running ? 'Adding...' : 'Yes, add them'}
        </UiButton>
      </div>
    </DialogFrame>
  );
}
