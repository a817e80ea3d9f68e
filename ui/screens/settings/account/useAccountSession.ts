// The Account tab's state for as long as the settings screen is open: who is signed
// in, the seller status and the creator handle, with the calls that change them.
// The account queries run when the screen opens and again for every new sign-in.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { Account } from '../../../core/records/Account';
import type { AccountService } from '../../../core/services/AccountService';
import type { SettingsStore } from '../../../core/stores/SettingsStore';
import { useStore } from '../../../wiring/useStore';
import { checkedHandle, HANDLE_MAX_LENGTH } from './sellerBlocks';

export const HANDLE_MESSAGE_MS = 3000;

export interface Message {
  type: 'success' | 'error';
  text: string;
}

export interface AccountSession {
  account: Account | null;
  signingIn: boolean;
  signInError: string | null;
  sellerStatus: string;
  sellerBusy: boolean;
  sellerError: string | null;
  handle: string;
  handleSaving: boolean;
  handleMessage: Message | null;
  signIn(): Promise<void>;
  signOut(): void;
  setHandle(text: string): void;
  saveHandle(): Promise<void>;
  startOnboarding(): Promise<void>;
  refreshSeller(): Promise<void>;
  openDashboard(): Promise<void>;
}

function failureText(err: unknown, fallback: string): string {
  return err instanceof Error && err.message ? err.message : fallback;
}

function asAccount(value: unknown): Account | null {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Account) : null;
}

export function useAccountSession(
  settingsStore: SettingsStore,
  accountService: AccountService,
  openLink: (url: string) => Promise<void> | void,
): AccountSession {
  const account = asAccount(useStore(settingsStore, (s) => s.getSetting('account')));
  const jwt = useStore(settingsStore, (s) => s.getSetting('accountJwt'));
  const storedStatus = useStore(settingsStore, (s) => s.getSetting('sellerStatus'));
  const [signingIn, setSigningIn] = useState(false);
  const [signInError, setSignInError] = useState<string | null>(null);
  const [sellerStatus, setSellerStatus] = useState<string>(storedStatus || 'none');
  const [sellerBusy, setSellerBusy] = useState(false);
  const [sellerError, setSellerError] = useState<string | null>(null);
  const [handle, setHandleText] = useState(() => String(settingsStore.getSetting('creatorHandle') ?? '').slice(0, HANDLE_MAX_LENGTH));
  const [handleSaving, setHandleSaving] = useState(false);
  const [handleMessage, setHandleMessage] = useState<Message | null>(null);
  const live = useRef(true);
  const messageTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
      clearTimeout(messageTimer.current);
    };
  }, []);

  // The status follows the setting whenever the setting changes.
  const [seenStatus, setSeenStatus] = useState(storedStatus);
  if (seenStatus !== storedStatus) {
    setSeenStatus(storedStatus);
    setSellerStatus(storedStatus || 'none');
  }

  const signedIn = account !== null && typeof jwt === 'string' && jwt !== '';
  useEffect(() => {
    if (!signedIn) return;
    let current = true;
    void accountService.getSellerStatus().then(
      (answer) => current && setSellerStatus(answer.status),
      () => {},
    );
    void accountService.getCreatorProfile().then(
      (creator) => {
        const name = creator?.display_name;
        if (current && typeof name === 'string' && name !== '') setHandleText(name.slice(0, HANDLE_MAX_LENGTH));
      },
      () => {},
    );
    return () => {
      current = false;
    };
  }, [signedIn, account, accountService]);

  const signIn = useCallback(async () => {
    setSigningIn(true);
    setSignInError(null);
    try {
      await accountService.signInWithGoogle();
    } catch (err) {
      if (live.current) setSignInError(failureText(err, 'Sign-in failed'));
    } finally {
      if (live.current) setSigningIn(false);
    }
  }, [accountService]);

  const signOut = useCallback(() => {
    accountService.signOut();
    setSignInError(null);
    setSellerStatus('none');
    setSellerError(null);
  }, [accountService]);

  const setHandle = useCallback((text: string) => setHandleText(text.slice(0, HANDLE_MAX_LENGTH)), []);

  const saveHandle = useCallback(async () => {
    const checked = checkedHandle(handle);
    clearTimeout(messageTimer.current);
    if ('error' in checked) {
      setHandleMessage({ type: 'error', text: checked.error });
      return;
    }
    setHandleSaving(true);
    setHandleMessage(null);
    try {
      await accountService.updateCreatorHandle(checked.handle);
      if (!live.current) return;
      setHandleMessage({ type: 'success', text: 'Handle updated' });
      messageTimer.current = setTimeout(() => live.current && setHandleMessage(null), HANDLE_MESSAGE_MS);
    } catch (err) {
      if (live.current) setHandleMessage({ type: 'error', text: failureText(err, 'Failed to save') });
    } finally {
      if (live.current) setHandleSaving(false);
    }
  }, [accountService, handle]);

  const sellerCall = useCallback(
    async (call: () => Promise<void>, fallback: string, busy: boolean) => {
      if (busy) setSellerBusy(true);
      setSellerError(null);
      try {
        await call();
      } catch (err) {
        if (live.current) setSellerError(failureText(err, fallback));
      } finally {
        if (busy && live.current) setSellerBusy(false);
      }
    },
    [],
  );

  const startOnboarding = useCallback(
    () =>
      sellerCall(
        async () => {
          const answer = await accountService.startSellerOnboarding();
          if (!live.current) return;
          if (typeof answer.status === 'string' && answer.status !== '') setSellerStatus(answer.status);
          if (typeof answer.onboardingUrl === 'string' && answer.onboardingUrl !== '') await openLink(answer.onboardingUrl);
        },
        'Failed to start seller onboarding',
        true,
      ),
    [accountService, openLink, sellerCall],
  );

  const refreshSeller = useCallback(
    () =>
      sellerCall(
        async () => {
          const answer = await accountService.getSellerStatus();
          if (live.current) setSellerStatus(answer.status);
        },
        'Failed to check seller status',
        true,
      ),
    [accountService, sellerCall],
  );

  const openDashboard = useCallback(
    () =>
      sellerCall(
        async () => {
          const { dashboardUrl } = await accountService.getSellerDashboard();
          await openLink(dashboardUrl);
        },
        'Failed to open dashboard',
        false,
      ),
    [accountService, openLink, sellerCall],
  );

  return {
    account: signedIn ? account : null,
    signingIn,
    signInError,
    sellerStatus,
    sellerBusy,
    sellerError,
    handle,
    handleSaving,
    handleMessage,
    signIn,
    signOut,
    setHandle,
    saveHandle,
    startOnboarding,
    refreshSeller,
    openDashboard,
  };
}
