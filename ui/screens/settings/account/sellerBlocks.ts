// What the seller block shows for each seller-account status. A status not listed
// here ("unknown" after a service error, say) shows no block.

export type SellerAction = 'onboard' | 'refresh' | 'dashboard';

export interface SellerButton {
  label: string;
  busyLabel?: string;
  action: SellerAction;
  primary?: boolean;
  /** The refresh icon spins while the block is busy. */
  spins?: boolean;
}

export interface SellerBlock {
  dot?: 'amber-pulse' | 'amber' | 'green' | 'red';
  title?: string;
  text: string;
  buttons: readonly SellerButton[];
}

export const SELLER_BLOCKS: Readonly<Record<string, SellerBlock>> = {
  none: {
    text: 'Sell your custom profiles on the Vantel Marketplace. Set up a seller account to start earning.',
    buttons: [{ label: 'Become a Seller', busyLabel: 'Setting up…', action: 'onboard', primary: true }],
  },
  pending: {
    dot: 'amber-pulse',
    title: 'Onboarding in progress',
    text: 'Complete your Stripe setup in the browser window that opened. Once done, click below to refresh.',
    buttons: [
      { label: 'Refresh Status', busyLabel: 'Checking…', action: 'refresh', primary: true, spins: true },
      { label: 'Reopen Setup', action: 'onboard' },
    ],
  },
  restricted: {
    dot: 'amber',
    title: 'Account restricted',
    text: 'Stripe needs additional information. Open your seller dashboard to complete verification.',
    buttons: [
      { label: 'Complete Setup', action: 'onboard', primary: true },
      { label: 'Refresh', action: 'refresh', spins: true },
    ],
  },
  verified: {
    dot: 'green',
    title: 'Seller account verified',
    text: 'You can publish paid profiles on the marketplace. View your payouts and manage your bank details in the Stripe Dashboard.',
    buttons: [{ label: 'Open Seller Dashboard', action: 'dashboard', primary: true }],
  },
  deauthorized: {
    dot: 'red',
    title: 'Seller account disconnected',
    text: 'Your Stripe Connect account was disconnected. Set up again to resume selling.',
    buttons: [{ label: 'Reconnect Seller Account', busyLabel: 'Setting up…', action: 'onboard', primary: true }],
  },
};

export function sellerBlock(status: string): SellerBlock | null {
  return Object.prototype.hasOwnProperty.call(SELLER_BLOCKS, status) ? SELLER_BLOCKS[status] : null;
}

export const HANDLE_MAX_LENGTH = 30;

/** The handle as it is saved, or the reason it is not. */
export function checkedHandle(text: string): { handle: string } | { error: string } {
  const handle = text.trim();
  return handle === '' ? { error: 'Handle cannot be empty' } : { handle };
}
