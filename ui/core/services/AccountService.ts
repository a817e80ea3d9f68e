// Sign-in to the maker's account service and the account's calls there and on
// the marketplace service. Sign-in happens in the system browser; the UI polls
// until the browser side is done. The token and the account data live in the
// settings store (the token in the credential store); the token travels only in
// Authorization headers to these two services.
import { ACCOUNT_SERVICE_URL, MARKETPLACE_SERVICE_URL } from '../buildSettings';
import { decodeTokenPayload, type Account } from '../records/Account';
import { shellOpen } from '../shell';
import { settingsStore, type SettingsStore } from '../stores/SettingsStore';

export const SIGN_IN_POLL_INTERVAL_MS = 2000;
export const SIGN_IN_TIMEOUT_MS = 600000;

export const AUTH_UNAVAILABLE = 'Auth service unavailable — try again later';
export const SIGN_IN_TIMED_OUT = 'Sign-in timed out — please try again';
export const SIGN_IN_DENIED = 'Sign-in was denied or failed';
export const SIGN_IN_EXPIRED = 'Sign-in expired — please try again';

export type AccountSettings = Pick<SettingsStore, 'getSetting' | 'updateSetting'>;

export interface AccountServiceDeps {
  settings?: AccountSettings;
  accountUrl?: string;
  marketplaceUrl?: string;
  /** Defaults to the page's fetch, looked up at each call. */
  fetch?: typeof fetch;
  /** Opens the sign-in page in the system browser; the shell's open command by default. */
  openInBrowser?: (url: string) => Promise<void>;
  pollIntervalMs?: number;
  timeoutMs?: number;
  now?: () => number;
}

export interface SellerOnboarding {
  status: string;
  onboardingUrl: string;
  [field: string]: unknown;
}

export interface Creator {
  display_name?: string;
  [field: string]: unknown;
}

interface Answer {
  ok: boolean;
  body: Record<string, unknown>;
}

type PollAnswer = { status?: unknown; jwt?: unknown } | null;

function textField(body: Record<string, unknown>, field: string): string | null {
  const value = body[field];
  return typeof value === 'string' && value !== '' ? value : null;
}

export class AccountService {
  private readonly settings: AccountSettings;
  private readonly accountUrl: string;
  private readonly marketplaceUrl: string;
  private readonly openInBrowser: (url: string) => Promise<void>;
  private readonly pollIntervalMs: number;
  private readonly timeoutMs: number;
  private readonly now: () => number;
  private readonly fetchImpl?: typeof fetch;

  constructor(deps: AccountServiceDeps = {}) {
    this.settings = deps.settings ?? settingsStore;
    this.accountUrl = deps.accountUrl ?? ACCOUNT_SERVICE_URL;
    this.marketplaceUrl = deps.marketplaceUrl ?? MARKETPLACE_SERVICE_URL;
    this.openInBrowser = deps.openInBrowser ?? shellOpen;
    this.pollIntervalMs = deps.pollIntervalMs ?? SIGN_IN_POLL_INTERVAL_MS;
    this.timeoutMs = deps.timeoutMs ?? SIGN_IN_TIMEOUT_MS;
    this.now = deps.now ?? Date.now;
    this.fetchImpl = deps.fetch;
  }

  // ---- sign-in ----

  async signInWithGoogle(): Promise<Account | null> {
    let start: Answer;
    try {
      start = await this.request(this.accountUrl, '/api/auth/initiate', { method: 'POST' });
    } catch {
      throw new Error(AUTH_UNAVAILABLE);
    }
    const state = textField(start.body, 'state');
    const authUrl = textField(start.body, 'authUrl');
    if (!start.ok || !state || !authUrl) throw new Error(AUTH_UNAVAILABLE);
    await this.openInBrowser(authUrl);
    const jwt = await this.pollSignIn(state);
    return this.storeSignIn(jwt);
  }

  // Polls on a fixed beat, not after each answer, so a slow poll does not hold
  // the next one back; the first final answer wins and later ones change nothing.
  private pollSignIn(state: string): Promise<string> {
    const path = '/api/auth/poll/' + encodeURIComponent(state);
    const began = this.now();
    return new Promise<string>((resolve, reject) => {
      let done = false;
      const finish = (outcome: () => void) => {
        if (done) return;
        done = true;
        clearInterval(timer);
        outcome();
      };
      const timer = setInterval(() => {
        if (done) return;
        if (this.now() - began > this.timeoutMs) {
          finish(() => reject(new Error(SIGN_IN_TIMED_OUT)));
          return;
        }
        void this.poll(path).then((answer) => {
          const status = answer?.status;
          const jwt = answer?.jwt;
          if (status === 'complete' && typeof jwt === 'string' && jwt !== '') finish(() => resolve(jwt));
          else if (status === 'error') finish(() => reject(new Error(SIGN_IN_DENIED)));
          else if (status === 'expired') finish(() => reject(new Error(SIGN_IN_EXPIRED)));
        });
      }, this.pollIntervalMs);
    });
  }

  // One poll; a failed request or an unreadable answer counts as "still pending".
  private async poll(path: string): Promise<PollAnswer> {
    try {
      const answer = await this.request(this.accountUrl, path, { method: 'GET' });
      return answer.ok ? answer.body : null;
    } catch {
      return null;
    }
  }

  private storeSignIn(jwt: string): Account | null {
    const account = decodeTokenPayload(jwt);
    this.settings.updateSetting('accountJwt', jwt);
    if (account) this.settings.updateSetting('account', account);
    return account;
  }

  signOut(): void {
    this.settings.updateSetting('accountJwt', null);
    this.settings.updateSetting('account', null);
    this.settings.updateSetting('sellerStatus', null);
  }

  // ---- seller and support ----

  async startSellerOnboarding(): Promise<SellerOnboarding> {
    const answer = await this.accountCall('POST', '/api/connect/create-account', 'Sign in before becoming a seller', 'Failed to start seller onboarding');
    const status = textField(answer, 'status');
    this.settings.updateSetting('sellerStatus', status);
    return answer as SellerOnboarding;
  }

  async getSellerStatus(): Promise<{ status: string }> {
    const token = this.token();
    if (!token) return { status: 'none' };
    let answer: Answer;
    try {
      answer = await this.request(this.accountUrl, '/api/connect/status', { method: 'GET', bearer: token });
    } catch {
      return { status: 'unknown' };
    }
    const status = textField(answer.body, 'status');
    if (!answer.ok || !status) return { status: 'unknown' };
    this.settings.updateSetting('sellerStatus', status);
    return { ...answer.body, status };
  }

  async getSellerDashboard(): Promise<{ dashboardUrl: string }> {
    const answer = await this.accountCall('POST', '/api/connect/dashboard-link', 'Not signed in', 'Failed to get dashboard link');
    const dashboardUrl = textField(answer, 'dashboardUrl');
    if (!dashboardUrl) throw new Error('Failed to get dashboard link');
    return { ...answer, dashboardUrl };
  }

  async getSupportDeskLink(): Promise<{ deskUrl: string }> {
    const answer = await this.accountCall('POST', '/api/support/desk-link', 'Not signed in', 'Failed to get support link');
    const deskUrl = textField(answer, 'deskUrl');
    if (!deskUrl) throw new Error('Failed to get support link');
    return { ...answer, deskUrl };
  }

  // ---- creator profile on the marketplace ----

  /** A marketplace token for the signed-in account, fetched anew for every call. */
  async _getMarketplaceToken(): Promise<string> {
    const token = this.token();
    if (!token) throw new Error('Not signed in');
    let answer: Answer;
    try {
      answer = await this.request(this.marketplaceUrl, '/api/auth/external', { method: 'POST', bearer: token });
    } catch {
      throw new Error('Marketplace auth failed');
    }
    const marketplaceToken = textField(answer.body, 'token');
    if (!answer.ok || !marketplaceToken) throw new Error('Marketplace auth failed');
    return marketplaceToken;
  }

  async getCreatorProfile(): Promise<Creator | null> {
    try {
      const marketplaceToken = await this._getMarketplaceToken();
      const answer = await this.request(this.marketplaceUrl, '/api/creators', { method: 'GET', bearer: marketplaceToken });
      if (!answer.ok) return null;
      const handle = textField(answer.body, 'display_name');
      if (handle) this.settings.updateSetting('creatorHandle', handle);
      return answer.body as Creator;
    } catch {
      return null;
    }
  }

  async updateCreatorHandle(name: string): Promise<Creator> {
    const marketplaceToken = await this._getMarketplaceToken();
    let answer: Answer;
    try {
      answer = await this.request(this.marketplaceUrl, '/api/creators', {
        method: 'PATCH',
        bearer: marketplaceToken,
        json: { display_name: name },
      });
    } catch {
      throw new Error('Failed to update handle');
    }
    if (!answer.ok) throw new Error(textField(answer.body, 'error') ?? 'Failed to update handle');
    this.settings.updateSetting('creatorHandle', name);
    return answer.body as Creator;
  }

  // ---- requests ----

  private token(): string | null {
    const token = this.settings.getSetting('accountJwt');
    return typeof token === 'string' && token !== '' ? token : null;
  }

  // A call to the account service with the account token: no token fails with
  // `signedOut`, a failure answer with its `error` or `fallback`.
  private async accountCall(method: string, path: string, signedOut: string, fallback: string): Promise<Record<string, unknown>> {
    const token = this.token();
    if (!token) throw new Error(signedOut);
    let answer: Answer;
    try {
      answer = await this.request(this.accountUrl, path, { method, bearer: token });
    } catch {
      throw new Error(fallback);
    }
    if (!answer.ok) throw new Error(textField(answer.body, 'error') ?? fallback);
    return answer.body;
  }

  // An unreadable body counts as an empty one; only a failed request throws.
  private async request(
    base: string,
    path: string,
    options: { method: string; bearer?: string; json?: unknown },
  ): Promise<Answer> {
    const headers: Record<string, string> = {};
    if (options.bearer) headers.Authorization = 'Bearer ' + options.bearer;
    if (options.json !== undefined) headers['Content-Type'] = 'application/json';
    const init: RequestInit = {
      method: options.method,
      headers,
      body: options.json === undefined ? undefined : JSON.stringify(options.json),
    };
    const res = await (this.fetchImpl ? this.fetchImpl(base + path, init) : globalThis.fetch(base + path, init));
    let body: Record<string, unknown> = {};
    try {
      const parsed: unknown = await res.json();
      if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) body = parsed as Record<string, unknown>;
    } catch {
      // unreadable: stays empty
    }
    return { ok: res.ok, body };
  }
}

export const accountService = new AccountService();
