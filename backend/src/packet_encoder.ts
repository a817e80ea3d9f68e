// Socket.IO's packet writer, keeping the JSON of stored records. A change answers with the
// whole record it changed and pushes it too (a page of a thousand placements for one moved),
// but stored records are frozen all the way down and a change makes new objects only for
// what it changed: the text of an object frozen throughout cannot change, so it is made
// once and then only joined into the packets that carry it. The text is exactly what the
// default writer makes. Packets holding anything but plain JSON data (binary attachments,
// dates, class instances, a replaced toJSON) are left to the default writer, which makes
// them exactly as before.

import { Encoder, PacketType, type Packet } from "socket.io-parser";

// Only objects frozen throughout, so an entry is never stale; entries go with their objects.
// Each kept text is also part of the texts of the objects holding it, so not every object
// is kept: a list's text is nearly all of its holder's and is remade from its kept items
// by concatenation alone, and a short text takes less to make again than to keep.
const texts = new WeakMap<object, string>();
const SHORTEST_KEPT = 64;

// Thrown on meeting what the default writer treats otherwise than plain JSON.
const NOT_PLAIN: unique symbol = Symbol("not plain JSON");

// Whether the object last written was frozen all the way down; set by objectText.
let frozenThroughout = true;

// JSON.stringify's text for the value, or undefined where it leaves the value out.
function valueText(value: unknown): string | undefined {
  switch (typeof value) {
    case "string":
      return JSON.stringify(value);
    case "number":
      return Number.isFinite(value) ? String(value) : "null";
    case "boolean":
      return value ? "true" : "false";
    case "undefined":
    case "symbol":
      return undefined;
    case "function":
      if (typeof (value as { toJSON?: unknown }).toJSON === "function") throw NOT_PLAIN;
      return undefined;
    case "object":
      return value === null ? "null" : objectText(value);
    default:
      throw NOT_PLAIN; // a bigint: the default writer decides what becomes of it
  }
}

function objectText(value: object): string {
  const known = texts.get(value);
  if (known !== undefined) {
    frozenThroughout = true;
    return known;
  }
  if (typeof (value as { toJSON?: unknown }).toJSON === "function") throw NOT_PLAIN;
  let frozen = Object.isFrozen(value);
  let parts: string[];
  if (Array.isArray(value)) {
    parts = ["["];
    for (let i = 0; i < value.length; i++) {
      frozenThroughout = true;
      if (i > 0) parts.push(",");
      parts.push(valueText(value[i]) ?? "null");
      frozen &&= frozenThroughout;
    }
    parts.push("]");
  } else {
    const proto = Object.getPrototypeOf(value);
    if (proto !== Object.prototype && proto !== null) throw NOT_PLAIN;
    parts = ["{"];
    for (const key of Object.keys(value)) {
      frozenThroughout = true;
      const item = valueText((value as Record<string, unknown>)[key]);
      frozen &&= frozenThroughout;
      if (item === undefined) continue;
      if (parts.length > 1) parts.push(",");
      parts.push(JSON.stringify(key), ":", item);
    }
    parts.push("}");
  }
  frozenThroughout = frozen;
  if (!frozen || Array.isArray(value)) return concatenated(parts);
  const text = parts.join("");
  if (text.length >= SHORTEST_KEPT) texts.set(value, text);
  return text;
}

// A kept text is joined into one flat string, which later packets copy in one piece. The
// others are only concatenated: nothing is copied until the packet is written.
function concatenated(parts: string[]): string {
  let text = "";
  for (const part of parts) text += part;
  return text;
}

// The JSON text JSON.stringify makes of the value, or null when it is not plain JSON data.
function plainJson(value: unknown): string | null {
  try {
    return valueText(value) ?? null;
  } catch {
    // Not plain, or too deep or circular for this writer: the default one decides.
    return null;
  }
}

export class RecordEncoder extends Encoder {
  // Never with a replacer: the text made here is JSON.stringify's without one.
  constructor() {
    super();
  }

  override encode(packet: Packet): any[] {
    if ((packet.type === PacketType.EVENT || packet.type === PacketType.ACK) && packet.data != null) {
      const json = plainJson(packet.data);
      if (json !== null) {
        // The head as the default writer makes it: type, namespace unless "/", then the id.
        let head = String(packet.type);
        if (packet.nsp && packet.nsp !== "/") head += `${packet.nsp},`;
        if (packet.id != null) head += packet.id;
        return [head + json];
      }
    }
    return super.encode(packet);
  }
}
