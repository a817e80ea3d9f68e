// The contract as socket.io event maps, for the backend's Server and the UI's socket.
import type { PushEvents, PushName } from './pushes';
import type { RequestAck, RequestName, RequestPayload } from './requests';

export type ClientToServerEvents = {
  [E in RequestName]: (payload: RequestPayload<E>, ack: (ack: RequestAck<E>) => void) => void;
};

export type ServerToClientEvents = {
  [E in PushName]: (payload: PushEvents[E]) => void;
};
