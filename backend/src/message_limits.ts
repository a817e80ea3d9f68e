// Socket.IO's packet reader with a size limit per request. The transport takes
// messages as large as the largest request may be (a content upload); every
// message is then held to its own request's limit, read from the packet's head
// before its JSON is parsed, so only the requests that carry files get the room.
// A message over its limit closes the connection, as one over the transport's
// limit does.

import { Decoder } from "socket.io-parser";
import { MAX_MESSAGE_BYTES, requestLimit } from "./limits";

// An event packet: type 2 (or 5 with binary attachments "<n>-"), an optional namespace
// ending in ",", an optional acknowledgement id, then the JSON array of name and payload.
const EVENT_HEAD = /^[25](?:\d+-)?(?:\/[^,]*,)?\d*\["([A-Za-z0-9:_.-]{1,100})"/;

/** The request a packet names, read from its first characters; null when it names none. */
export function packetEvent(packet: string): string | null {
  return EVENT_HEAD.exec(packet.slice(0, 256))?.[1] ?? null;
}

/** Why a message may not be read, or null when it may. */
export function messageProblem(message: unknown): string | null {
  if (typeof message === "string") {
    const event = packetEvent(message);
    const limit = event === null ? MAX_MESSAGE_BYTES : requestLimit(event).message;
    return message.length > limit ? `A message of ${message.length} characters is larger than ${event ?? "any packet"} may be` : null;
  }
  // Binary attachments are refused later whatever their size; here only their size counts.
  const size = ArrayBuffer.isView(message) || message instanceof ArrayBuffer ? message.byteLength : 0;
  return size > MAX_MESSAGE_BYTES ? `A binary message of ${size} bytes is too large` : null;
}

export class LimitedDecoder extends Decoder {
  override add(message: unknown): void {
    const problem = messageProblem(message);
    // The reader's caller closes the connection on this.
    if (problem) throw new Error(problem);
    super.add(message);
  }
}
