// The UI's one realtime connection to the local backend. Requests go out as
// named events and come back as acknowledgements; the backend's pushes come
// in on the same connection.
import { io, type Socket } from 'socket.io-client';
import type { CommandAck, PushEvents, RequestEvents, RequestName } from '../../../protocol';
import { BACKEND_URL } from '../buildSettings';

export type { CommandAck, CommandResult } from '../../../protocol';

export type ConnectionStatus = 'disconnected' | 'connecting' | 'connected';
export type StatusListener = (status: ConnectionStatus) => void;

/** Request name -> payload and acknowledgement; the contract's table by default. */
export type RequestTable = Record<string, { payload: unknown; ack: unknown }>;
/** Push name -> payload. */
export type PushTable = Record<string, unknown>;

export type PushHandler<P = unknown> = (payload: P) => void;

/** The payload may be left out when the request takes none. */
export type RequestArgs<Req extends RequestTable, E extends keyof Req> = object extends Req[E]['payload']
  ? [payload?: Req[E]['payload'], timeoutMs?: number]
  : [payload: Req[E]['payload'], timeoutMs?: number];

/** A request failure; an acknowledgement with `error` travels along as `response`. */
export class CommandError extends Error {
  readonly response?: CommandAck;
  constructor(message: string, response?: CommandAck) {
    super(message);
    this.name = 'CommandError';
    this.response = response;
  }
}

export const DEFAULT_SERVER_URL = BACKEND_URL;
export const DEFAULT_COMMAND_TIMEOUT_MS = 10000;
export const CONNECTION_WAIT_MS = 15000;
export const UNREACHABLE_MESSAGE =
  'Unable to reach desktop backend. Check that Vantel is running and try again.';

/** Requests whose acknowledgement may take long; callers pass these as timeoutMs. */
export const LONG_REQUEST_TIMEOUTS: Readonly<Partial<Record<RequestName, number>>> = Object.freeze({
  'content:install-local': 120000,
  'marketplace:upload-to-listing': 120000,
  'marketplace:update-listing-media': 120000,
  'marketplace:export-content': 120000,
  // The backend downloads the bundle and then installs it: cut off after 10 s, a large one
  // is reported as failed while it installs on, and trying again installs it twice.
  'marketplace:install-from-url': 120000,
  'window:apply-preset': 60000,
});

/** The time-out a request should use: its own from the table, else the default. */
export function requestTimeout(event: RequestName): number {
  return LONG_REQUEST_TIMEOUTS[event] ?? DEFAULT_COMMAND_TIMEOUT_MS;
}

export const SOCKET_OPTIONS = Object.freeze({
  path: '/socket.io/',
  reconnection: true,
  reconnectionAttempts: 20,
  reconnectionDelay: 1000,
  reconnectionDelayMax: 10000,
  randomizationFactor: 0.5,
  timeout: 10000,
  transports: ['websocket', 'polling'],
  // Without it the client never leaves the first transport: a refused WebSocket would
  // leave the link disconnected instead of falling back to long-polling.
  tryAllTransports: true,
});

export interface BackendLinkOptions {
  /** How long a request waits for a connection; only tests shorten it. */
  connectionWaitMs?: number;
}

export class BackendLink<Req extends RequestTable = RequestEvents, Push extends PushTable = PushEvents> {
  socket: Socket | null = null;
  connectionStatus: ConnectionStatus = 'disconnected';
  serverUrl = DEFAULT_SERVER_URL;
  private statusListeners: StatusListener[] = [];
  private _listeners = new Map<string, Set<PushHandler>>();
  private readonly connectionWaitMs: number;

  constructor(options: BackendLinkOptions = {}) {
    this.connectionWaitMs = options.connectionWaitMs ?? CONNECTION_WAIT_MS;
  }

  connect(url?: string): void {
    if (url) this.serverUrl = url;
    if (this.socket?.connected) return;
    // A socket still retrying would otherwise live on beside the new one and
    // deliver every push twice once it gets through.
    this.dropSocket();
    this._updateStatus('connecting');
    const socket = io(this.serverUrl, { ...SOCKET_OPTIONS, transports: [...SOCKET_OPTIONS.transports] });
    this.socket = socket;
    for (const [event, handlers] of this._listeners) {
      for (const handler of handlers) socket.on(event, handler);
    }
    socket.on('connect', () => {
      console.info('WebSocket connected:', socket.id);
      this._updateStatus('connected');
    });
    socket.on('disconnect', (reason) => {
      console.warn('WebSocket disconnected:', reason);
      this._updateStatus('disconnected');
    });
    socket.on('connect_error', (err) => {
      console.error('WebSocket connection error:', err?.message);
      this._updateStatus('disconnected');
    });
  }

  disconnect(): void {
    if (!this.socket) return;
    this.dropSocket();
    this._updateStatus('disconnected');
  }

  getStatus(): ConnectionStatus {
    return this.connectionStatus;
  }

  isConnected(): boolean {
    return this.socket?.connected === true;
  }

  onStatusChange(listener: StatusListener): () => void {
    this.statusListeners.push(listener);
    return () => {
      const i = this.statusListeners.indexOf(listener);
      if (i >= 0) this.statusListeners.splice(i, 1);
    };
  }

  on<E extends keyof Push & string>(event: E, handler: PushHandler<Push[E]>): void {
    this.addListener(event, handler as PushHandler);
  }

  off<E extends keyof Push & string>(event: E, handler: PushHandler<Push[E]>): void {
    this._listeners.get(event)?.delete(handler as PushHandler);
    this.socket?.off(event as string, handler as PushHandler);
  }

  private addListener(event: string, handler: PushHandler): void {
    let set = this._listeners.get(event);
    if (!set) {
      set = new Set();
      this._listeners.set(event, set);
    }
    if (set.has(handler)) return;
    set.add(handler);
    this.socket?.on(event, handler);
  }

  sendCommand<E extends keyof Req & string>(event: E, ...args: RequestArgs<Req, E>): Promise<Req[E]['ack']> {
    const [payload = {}, timeoutMs = DEFAULT_COMMAND_TIMEOUT_MS] = args;
    type Ack = Req[E]['ack'];
    if (this.socket?.connected) return this.emitRequest<Ack>(this.socket, event, payload, timeoutMs);
    return this._waitForConnection().then(() => {
      if (!this.socket) throw new CommandError(UNREACHABLE_MESSAGE);
      return this.emitRequest<Ack>(this.socket, event, payload, timeoutMs);
    });
  }

  private emitRequest<T>(socket: Socket, event: string, payload: unknown, timeoutMs: number): Promise<T> {
    return new Promise<T>((resolve, reject) => {
      let settled = false;
      const timer = setTimeout(() => {
        settled = true;
        reject(new CommandError(`Command '${event}' timed out`));
      }, timeoutMs);
      socket.emit(event, payload, (ack?: CommandAck) => {
        if (settled) return; // too late: the caller was already told it timed out
        settled = true;
        clearTimeout(timer);
        if (ack && typeof ack.error === 'string' && ack.error !== '') {
          reject(new CommandError(ack.error, ack));
        } else {
          resolve((ack ?? {}) as T);
        }
      });
    });
  }

  _waitForConnection(): Promise<void> {
    if (this.socket?.connected) return Promise.resolve();
    return new Promise<void>((resolve, reject) => {
      const stop = this.onStatusChange((status) => {
        if (status !== 'connected') return;
        stop();
        clearTimeout(timer);
        resolve();
      });
      const timer = setTimeout(() => {
        stop();
        reject(new CommandError(UNREACHABLE_MESSAGE));
      }, this.connectionWaitMs);
    });
  }

  private _updateStatus(status: ConnectionStatus): void {
    this.connectionStatus = status;
    for (const listener of [...this.statusListeners]) {
      try {
        listener(status);
      } catch (err) {
        console.error('Error in status listener:', err);
      }
    }
  }

  private dropSocket(): void {
    const socket = this.socket;
    if (!socket) return;
    this.socket = null;
    socket.removeAllListeners();
    socket.disconnect();
  }
}

export const backendLink = new BackendLink();
