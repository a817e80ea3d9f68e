// A local stand-in of the maker's account service and marketplace service, for
// tests only: the endpoints the UI calls, on two loopback servers of their own
// (so a call sent to the wrong service fails). Sign-ins wait until the test
// plays the browser side; any answer can be replaced to act out a failure.
import { randomBytes } from 'node:crypto';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';

export type SignInStatus = 'pending' | 'complete' | 'error' | 'expired';

export interface ScriptedAnswer {
  status: number;
  /** JSON body; a string is sent as it stands (an unreadable body). */
  body?: unknown;
}

interface SignIn {
  status: SignInStatus;
  jwt?: string;
}

export interface MakerServices {
  accountUrl: string;
  marketplaceUrl: string;
  /** Every request as "METHOD /path", in arrival order, on either service. */
  readonly requests: string[];
  /** The Authorization header of each request, in the same order ("" when none). */
  readonly authorizations: string[];
  /** The sign-in states handed out, newest last. */
  readonly signIns: string[];
  /** The browser side: the user signed in, with these claims in the token. */
  complete(state: string, claims: Record<string, unknown>): string;
  /** The browser side with a token of the given text (for malformed tokens). */
  completeWithToken(state: string, jwt: string): void;
  deny(state: string): void;
  expire(state: string): void;
  /** An account token the service accepts, as if signed in earlier. */
  issueToken(claims: Record<string, unknown>): string;
  /** Replaces the answer of "METHOD /path" (state-free paths; polls use "GET /api/auth/poll"). */
  script(route: string, answer: ScriptedAnswer): void;
  /** Back to the service's own answers, for one route or all. */
  unscript(route?: string): void;
  close(): Promise<void>;
}

function base64url(text: string): string {
  return Buffer.from(text, 'utf8').toString('base64url');
}

function send(res: ServerResponse, status: number, body: unknown): void {
  const text = typeof body === 'string' ? body : JSON.stringify(body ?? {});
  res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8' });
  res.end(text);
}

async function readBody(req: IncomingMessage): Promise<unknown> {
  const chunks: Buffer[] = [];
  for await (const chunk of req) chunks.push(chunk as Buffer);
  try {
    return JSON.parse(Buffer.concat(chunks).toString('utf8'));
  } catch {
    return null;
  }
}

function bearer(req: IncomingMessage): string | null {
  const header = req.headers.authorization ?? '';
  return header.startsWith('Bearer ') ? header.slice(7) : null;
}

async function listen(handler: (req: IncomingMessage, res: ServerResponse) => Promise<void>): Promise<{ server: Server; url: string }> {
  const server = createServer((req, res) => {
    handler(req, res).catch((err) => send(res, 500, { error: String(err) }));
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve());
  });
  return { server, url: `http://127.0.0.1:${(server.address() as AddressInfo).port}` };
}

export async function startMakerServices(): Promise<MakerServices> {
  const requests: string[] = [];
  const authorizations: string[] = [];
  const signInStates: string[] = [];
  const signIns = new Map<string, SignIn>();
  const accountTokens = new Set<string>();
  const marketplaceTokens = new Map<string, string>(); // marketplace token -> account token
  const sellers = new Map<string, string>(); // account token -> seller status
  const creators = new Map<string, { display_name: string }>(); // account token -> creator
  const scripted = new Map<string, ScriptedAnswer>();

  const issueToken = (claims: Record<string, unknown>): string => {
    const token = [
      base64url(JSON.stringify({ alg: 'HS256', typ: 'JWT' })),
      base64url(JSON.stringify(claims)),
      randomBytes(16).toString('base64url'),
    ].join('.');
    accountTokens.add(token);
    return token;
  };

  const record = (req: IncomingMessage, path: string) => {
    requests.push(`${req.method} ${path}`);
    authorizations.push(req.headers.authorization ?? '');
  };

  const replaced = (req: IncomingMessage, route: string, res: ServerResponse): boolean => {
    const answer = scripted.get(`${req.method} ${route}`);
    if (!answer) return false;
    send(res, answer.status, answer.body);
    return true;
  };

  const account = await listen(async (req, res) => {
    const path = new URL(req.url ?? '/', 'http://stand-in').pathname;
    record(req, path);
    const pollPrefix = '/api/auth/poll/';
    if (path.startsWith(pollPrefix)) {
      if (req.method !== 'GET' || replaced(req, '/api/auth/poll', res)) return;
      const signIn = signIns.get(decodeURIComponent(path.slice(pollPrefix.length)));
      if (!signIn) return send(res, 404, { error: 'Unknown sign-in' });
      return send(res, 200, signIn.status === 'complete' ? { status: 'complete', jwt: signIn.jwt } : { status: signIn.status });
    }
    if (replaced(req, path, res)) return;
    const route = `${req.method} ${path}`;
    if (route === 'POST /api/auth/initiate') {
      const state = randomBytes(12).toString('hex');
      signIns.set(state, { status: 'pending' });
      signInStates.push(state);
      return send(res, 200, { state, authUrl: `${account.url}/signin?state=${state}` });
    }
    const token = bearer(req);
    if (!token || !accountTokens.has(token)) return send(res, 401, { error: 'Invalid or expired token' });
    switch (route) {
      case 'POST /api/connect/create-account':
        sellers.set(token, 'pending');
        return send(res, 200, { status: 'pending', onboardingUrl: `${account.url}/onboarding` });
      case 'GET /api/connect/status':
        return send(res, 200, { status: sellers.get(token) ?? 'none' });
      case 'POST /api/connect/dashboard-link':
        if (!sellers.has(token)) return send(res, 400, { error: 'No seller account' });
        return send(res, 200, { dashboardUrl: `${account.url}/dashboard` });
      case 'POST /api/support/desk-link':
        return send(res, 200, { deskUrl: `${account.url}/desk?session=${randomBytes(6).toString('hex')}` });
      default:
        return send(res, 404, { error: 'Not found' });
    }
  });

  const marketplace = await listen(async (req, res) => {
    const path = new URL(req.url ?? '/', 'http://stand-in').pathname;
    record(req, path);
    if (replaced(req, path, res)) return;
    const route = `${req.method} ${path}`;
    const token = bearer(req);
    if (route === 'POST /api/auth/external') {
      if (!token || !accountTokens.has(token)) return send(res, 401, { error: 'Invalid account token' });
      const marketplaceToken = randomBytes(16).toString('hex');
      marketplaceTokens.set(marketplaceToken, token);
      return send(res, 200, { token: marketplaceToken });
    }
    const owner = token ? marketplaceTokens.get(token) : undefined;
    if (!owner) return send(res, 401, { error: 'Invalid marketplace token' });
    if (route === 'GET /api/creators') {
      return send(res, 200, creators.get(owner) ?? { display_name: '' });
    }
    if (route === 'PATCH /api/creators') {
      if (req.headers['content-type'] !== 'application/json') return send(res, 415, { error: 'JSON expected' });
      const body = (await readBody(req)) as { display_name?: unknown } | null;
      const name = typeof body?.display_name === 'string' ? body.display_name.trim() : '';
      if (!name) return send(res, 400, { error: 'Handle must not be empty' });
      const creator = { display_name: name };
      creators.set(owner, creator);
      return send(res, 200, creator);
    }
    return send(res, 404, { error: 'Not found' });
  });

  const signInFor = (state: string): SignIn => {
    const signIn = signIns.get(state);
    if (!signIn) throw new Error(`no sign-in ${state}`);
    return signIn;
  };

  return {
    accountUrl: account.url,
    marketplaceUrl: marketplace.url,
    requests,
    authorizations,
    signIns: signInStates,
    complete(state, claims) {
      const jwt = issueToken(claims);
      Object.assign(signInFor(state), { status: 'complete', jwt });
      return jwt;
    },
    completeWithToken(state, jwt) {
      accountTokens.add(jwt);
      Object.assign(signInFor(state), { status: 'complete', jwt });
    },
    deny: (state) => void (signInFor(state).status = 'error'),
    expire: (state) => void (signInFor(state).status = 'expired'),
    issueToken,
    script: (route, answer) => void scripted.set(route, answer),
    unscript: (route) => (route === undefined ? scripted.clear() : void scripted.delete(route)),
    close: async () => {
      const closing = [account.server, marketplace.server].map(
        (server) =>
          new Promise<void>((resolve) => {
            server.closeAllConnections();
            server.close(() => resolve());
          }),
      );
      await Promise.all(closing);
    },
  };
}
