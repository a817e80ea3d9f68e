// Recording a macro's keystrokes: while a recording runs the backend captures
// keys system-wide and pushes each one to the client that started it, and to
// no other. A second start ends the recording that ran before; a recording
// also ends when its client goes away.
import type { Ack, EmptyPayload } from './requests';

/** A captured key, named as the backend names keys; `timestamp` in ms. */
export interface MacroRecordedKey {
  key: string;
  modifiers?: string[];
  timestamp?: number;
}

export type MacroRequestEvents = {
  'macro:record:start': { payload: EmptyPayload; ack: Ack };
  /** Ends this client's recording; every key captured before it was pushed before its acknowledgement. */
  'macro:record:stop': { payload: EmptyPayload; ack: Ack };
};

export type MacroPushEvents = {
  'macro:record:key': MacroRecordedKey;
};
