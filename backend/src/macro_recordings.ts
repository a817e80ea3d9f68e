// The macro recording: while one runs, the backend hands each captured key to the
// client that started it, and to no other. This stand-in captures no keys itself;
// tests play them through the test-control channel. One recording runs at a time,
// since keys are captured system-wide: a start ends the one before, whoever started
// it, and a recording ends when its client stops it or goes away.

import type { MacroRecordedKey } from "../../protocol";

export type KeySender = (clientId: string, key: MacroRecordedKey) => void;

export class MacroRecordings {
  private recordingClient: string | null = null;

  constructor(private readonly send: KeySender = () => {}) {}

  start(clientId: string): void {
    this.recordingClient = clientId;
  }

  // Another client's stop leaves this recording alone.
  stop(clientId: string): void {
    if (this.recordingClient === clientId) this.recordingClient = null;
  }

  clientLeft(clientId: string): void {
    this.stop(clientId);
  }

  get recording(): string | null {
    return this.recordingClient;
  }

  // A captured key goes to the recording client; false when nothing records.
  capture(key: MacroRecordedKey): boolean {
    if (this.recordingClient === null) return false;
    this.send(this.recordingClient, key);
    return true;
  }
}
