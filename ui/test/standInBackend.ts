// The stand-in backend in the UI's tests: started by the one starter the
// backend's own tests use (backend/test/backend_process.ts), with its
// test-control channel and a client of the UI's namespace typed by the contract.
import type { MacroRecordedKey, PushName, PushPayload, RequestAck, RequestName, RequestPayload } from '../../protocol';
import { connectClient, makeDataDir, missingBackend, startBackend, type BackendProcess } from '../../backend/test/backend_process';

export { makeDataDir, missingBackend, startBackend, type BackendProcess };

const CONTROL_TIMEOUT_MS = 10000;

/** The backend's test-control channel (it exists when VANTEL_BACKEND_TEST_CONTROL is set). */
export interface TestControl {
  /** Sends a push to every UI client, as the backend would. */
  push<E extends PushName>(event: E, payload?: PushPayload<E>): Promise<void>;
  /** The next request (or every one) of `event` gets `ack`, changing nothing. */
  script<E extends RequestName>(event: E, ack: RequestAck<E>, once?: boolean): Promise<void>;
  /** A paired device, as pairing through the device side would leave it. */
  addDevice(device: { id: string; name: string } & Record<string, unknown>): Promise<void>;
  /**
   * An outside program is connected from now on, holding `facts` (OBS: scenes, inputs,
   * sceneSources, profiles, transitions; Streamer.bot: actions; VoiceMeeter: type,
   * stripCount, busCount); the UI hears its status.
   */
  connectService(key: string, facts?: Record<string, unknown>): Promise<void>;
  /** A key the user pressed while a macro is recorded; the recording client hears it. */
  playMacroKey(key: MacroRecordedKey): Promise<void>;
  /** Any request of the channel, answered with its acknowledgement as it comes. */
  raw(event: string, payload: object): Promise<{ success?: boolean; error?: string }>;
  close(): void;
}

export async function connectTestControl(backend: Pick<BackendProcess, 'url'>): Promise<TestControl> {
  const socket = await connectClient(backend.url, { namespace: '/test-control' });
  const raw = (event: string, payload: object) => socket.timeout(CONTROL_TIMEOUT_MS).emitWithAck(event, payload);
  const ask = async (event: string, payload: object) => {
    const ack = await raw(event, payload);
    if (!ack?.success) throw new Error(`test control ${event}: ${ack?.error}`);
  };
  return {
    push: (event, payload) => ask('push', { event, payload }),
    script: (event, ack, once = false) => ask('script', { event, ack, once }),
    addDevice: (device) => ask('add-device', { device }),
    connectService: (key, facts = {}) => ask('connect-service', { key, facts }),
    playMacroKey: (key) => ask('macro-key', key),
    raw,
    close: () => socket.close(),
  };
}

/** A client of the UI's namespace, as another window of the UI would be. */
export interface BackendClient {
  request<E extends RequestName>(event: E, payload: RequestPayload<E>): Promise<RequestAck<E>>;
  close(): void;
}

export async function connectBackendClient(backend: Pick<BackendProcess, 'url'>): Promise<BackendClient> {
  const socket = await connectClient(backend.url);
  return {
    request: (event, payload) => socket.timeout(CONTROL_TIMEOUT_MS).emitWithAck(event, payload),
    close: () => socket.close(),
  };
}
