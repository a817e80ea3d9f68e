// The Account tab: signing in to the maker's account service, who is signed in, and
// while signed in the creator handle and the seller account on the marketplace.
import { LogIn, LogOut, RefreshCw, User } from 'lucide-react';
import { useId } from 'react';
import { UiButton } from '../../../kit/UiButton';
import { Section } from '../GeneralTab';
import { HANDLE_MAX_LENGTH, sellerBlock, type SellerBlock, type SellerButton } from './sellerBlocks';
import type { AccountSession } from './useAccountSession';

const DOTS: Record<NonNullable<SellerBlock['dot']>, string> = {
  'amber-pulse': 'bg-amber-400 animate-pulse',
  amber: 'bg-amber-400',
  green: 'bg-green-500',
  red: 'bg-red-500',
};

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function AccountCard({ session }: { session: AccountSession }) {
  const account = session.account!;
  const picture = text(account.picture);
  const email = text(account.email);
  return (
    <>
      <div className="flex items-center gap-3 min-w-0">
        {/^https?:\/\//i.test(picture) ? (
          <img src={picture} alt="" referrerPolicy="no-referrer" className="w-10 h-10 rounded-full shrink-0 object-cover" />
        ) : (
          <span className="w-10 h-10 rounded-full shrink-0 bg-surface-sunken flex items-center justify-center">
            <User size={20} aria-hidden="true" className="text-gray-400" />
          </span>
        )}
        <div className="min-w-0">
          <p className="text-sm text-white font-semibold truncate">{text(account.name) || email}</p>
          {email && <p className="text-xs text-gray-400 truncate">{email}</p>}
        </div>
      </div>
      <p className="text-xs text-gray-400">Signed in with Google. Cloud sync and community features will use this account.</p>
      <div>
        <UiButton variant="secondary" onClick={session.signOut} className="inline-flex items-center gap-2 text-sm">
          <LogOut size={15} aria-hidden="true" /> Sign out
        </UiButton>
      </div>
    </>
  );
}

function SignedOut({ session }: { session: AccountSession }) {
  return (
    <>
      <p className="text-sm text-gray-300">Sign in to enable cloud sync, the community hub, and marketplace — coming soon.</p>
      <div>
        <UiButton onClick={() => void session.signIn()} disabled={session.signingIn} className="inline-flex items-center gap-2 text-sm">
          <LogIn size={15} aria-hidden="true" /> {session.signingIn ? 'Opening browser…' : 'Sign in with Google'}
        </UiButton>
      </div>
      {session.signingIn && <p className="text-xs text-gray-400">Complete sign-in in your browser. This will close automatically.</p>}
      {session.signInError && (
        <p role="alert" className="text-sm text-red-400">
          {session.signInError}
        </p>
      )}
      <p className="text-xs text-gray-500">More providers coming soon (Microsoft, GitHub).</p>
    </>
  );
}

function SellerSection({ session }: { session: AccountSession }) {
  const block = sellerBlock(session.sellerStatus);
  if (!block) return null;
  const run = (button: SellerButton) => {
    if (button.action === 'onboard') return session.startOnboarding();
    if (button.action === 'refresh') return session.refreshSeller();
    return session.openDashboard();
  };
  return (
    <div data-seller-status={session.sellerStatus} className="flex flex-col gap-2">
      {block.title && (
        <div className="flex items-center gap-2">
          {block.dot && <span aria-hidden="true" className={`w-2.5 h-2.5 rounded-full ${DOTS[block.dot]}`} />}
          <span className="text-sm font-semibold text-white">{block.title}</span>
        </div>
      )}
      <p className="text-xs text-gray-400">{block.text}</p>
      <div className="flex flex-wrap gap-2">
        {block.buttons.map((button) => {
          // The dashboard link has no busy state of its own.
          const disabled = button.action !== 'dashboard' && session.sellerBusy;
          const busy = session.sellerBusy && button.busyLabel;
          return (
            <UiButton
              key={button.label}
              variant={button.primary ? 'primary' : 'secondary'}
              disabled={disabled}
              onClick={() => void run(button)}
              className="inline-flex items-center gap-2 text-sm"
            >
              {button.spins && <RefreshCw size={15} aria-hidden="true" className={session.sellerBusy ? 'animate-spin' : ''} />}
              {busy ? button.busyLabel : button.label}
            </UiButton>
          );
        })}
      </div>
      {session.sellerError && (
        <p role="alert" className="text-sm text-red-400">
          {session.sellerError}
        </p>
      )}
    </div>
  );
}

export function AccountTab({ session }: { session: AccountSession }) {
  const handleId = useId();
  const message = session.handleMessage;
  return (
    <div className="flex flex-col gap-4">
      <div data-tour="settings-account">
        <Section title="Account">{session.account ? <AccountCard session={session} /> : <SignedOut session={session} />}</Section>
      </div>
      {session.account && (
        <div data-tour="settings-seller">
          <Section title="Marketplace">
            <div className="flex flex-col gap-1">
              <label htmlFor={handleId} className="text-sm text-white">
                Creator Handle
              </label>
              <p className="text-xs text-gray-400">This name appears on your marketplace listings instead of your real name.</p>
              <div className="flex flex-wrap gap-2 mt-1">
                <input
                  id={handleId}
                  value={session.handle}
                  maxLength={HANDLE_MAX_LENGTH}
                  placeholder="e.g. StreamKing, ProMacros"
                  onChange={(e) => session.setHandle(e.target.value)}
                  className="flex-1 min-w-[10rem] max-w-xs px-3 py-1.5 rounded-md bg-surface-sunken border border-edge-subtle text-sm text-white placeholder:text-gray-500 focus:outline-none focus:border-accent"
                />
                <UiButton onClick={() => void session.saveHandle()} disabled={session.handleSaving} className="text-sm py-1.5">
                  {session.handleSaving ? 'Saving…' : 'Save'}
                </UiButton>
              </div>
              {message && (
                <p role={message.type === 'error' ? 'alert' : 'status'} className={`text-xs ${message.type === 'error' ? 'text-red-400' : 'text-green-400'}`}>
                  {message.text}
                </p>
              )}
            </div>
            <div className="border-t border-edge-subtle pt-3">
              <SellerSection session={session} />
            </div>
          </Section>
        </div>
      )}
    </div>
  );
}
