// Both ends of a request are typed by its one declaration in the contract:
// here "profile:create", as the backend's handler and the UI's service and link
// see it. Checked by tsc (CTest protocol.contract_types); the @ts-expect-error
// lines fail the check if a misspelt event or field were ever accepted.
import type { Incoming, PushPayload, RequestAck, RequestPayload } from '../../protocol';
import { connectionHandlers } from '../../backend/src/requests/connections';
import { profileHandlers } from '../../backend/src/requests/profiles';
import type { RequestHandlers } from '../../backend/src/request_kit';
import { backendLink } from '../../ui/core/link/BackendLink';
import type { ProfileService } from '../../ui/core/services/ProfileService';
import type { ProfileStore } from '../../ui/core/stores/ProfileStore';

type Equal<A, B> = (<T>() => T extends A ? 1 : 2) extends <T>() => T extends B ? 1 : 2 ? true : false;
const same = <T extends true>(): T | void => undefined;

type Declared = RequestPayload<'profile:create'>;
type Acknowledged = RequestAck<'profile:create'>;
type BackendHandler = NonNullable<ReturnType<typeof profileHandlers>['profile:create']>;

// The backend's handler takes the declared payload (as it arrives) and answers the declared acknowledgement.
same<Equal<Parameters<BackendHandler>[0], Incoming<Declared>>>();
same<Equal<ReturnType<BackendHandler>, Acknowledged | Promise<Acknowledged>>>();
// The UI sends that payload and gets that acknowledgement.
same<Equal<Parameters<ProfileService['createProfile']>[0], Declared>>();
same<Equal<Parameters<ProfileStore['createProfile']>[0], Declared>>();
same<Equal<ReturnType<typeof backendLink.sendCommand<'profile:create'>>, Promise<Acknowledged>>>();

export function misspeltOnTheUiSide(): void {
  // @ts-expect-error an event the contract does not have
  void backendLink.sendCommand('profile:craete', { name: 'Stream' });
  // @ts-expect-error the name the request needs is misspelt
  void backendLink.sendCommand('profile:create', { nmae: 'Stream' });
  void backendLink.sendCommand('profile:create', { name: 'Stream' }).then((ack) => {
    // @ts-expect-error the acknowledgement carries `profile`
    return ack.profil;
  });
}

export const misspeltEventOnTheBackendSide: RequestHandlers = {
  // @ts-expect-error an event the contract does not have
  'profile:craete': () => ({ success: true }),
};

export const misspeltFieldsOnTheBackendSide: RequestHandlers = {
  'profile:update': (payload) => {
    // @ts-expect-error the payload has no such field
    void payload.profilId;
    return { success: false, error: 'not here' };
  },
  // @ts-expect-error the acknowledgement of a created profile carries `profile`
  'profile:create': () => ({ success: true, profil: { id: 'p1' } }),
};

// The integrations' connection requests and status pushes are one declaration too.
type ObsConnect = NonNullable<ReturnType<typeof connectionHandlers>['obs:connect']>;
same<Equal<Parameters<ObsConnect>[0], Incoming<RequestPayload<'obs:connect'>>>>();
same<Equal<ReturnType<typeof backendLink.sendCommand<'twitch:status'>>, Promise<RequestAck<'twitch:status'>>>>();
same<Equal<RequestAck<'twitch:status'>['userLogin'], PushPayload<'twitch:auth-status'>['userLogin']>>();

export function misspeltConnections(): void {
  // @ts-expect-error the OBS connection needs its port as a number
  void backendLink.sendCommand('obs:connect', { host: 'localhost', port: '4455', password: '' });
  // @ts-expect-error there is no such status push
  backendLink.on('twitch:auth-statuz', () => {});
  backendLink.on('hue:status', (status) => {
    // @ts-expect-error a Hue status names its bridge by `bridgeIp`
    return status.bridgeIP;
  });
}

export function inlineConfigurationsOnlyForAudioPreviews(): void {
  void backendLink.sendCommand('command:execute', { buttonId: 'b1' });
  void backendLink.sendCommand('command:execute', { action: 'set_audio_level', actionConfig: { value: 0.5 } });
  void backendLink.sendCommand('command:execute', { action: 'voicemeeter_action', actionConfig: { vmCommand: 'set_gain' } });
  // @ts-expect-error a script runs only from a saved button
  void backendLink.sendCommand('command:execute', { action: 'script', actionConfig: { script: 'calc.exe' } });
  // @ts-expect-error so does a program
  void backendLink.sendCommand('command:execute', { action: 'app_launch', actionConfig: { path: 'calc.exe' } });
  // @ts-expect-error a button and a configuration of its own at once
  void backendLink.sendCommand('command:execute', { buttonId: 'b1', action: 'set_audio_level', actionConfig: {} });
}
