// The one check of a host that a connection request names (OBS, Streamer.bot, a Hue
// bridge, a JetBrains IDE): a host name or an IP address and nothing more. The port has
// a field of its own, a user name has no place here, and control or text-direction
// characters would show the user one host while naming another. Hosts are shown back in
// answers, so they are also short.

import net from "node:net";

export const MAX_HOST_LENGTH = 253;

// Letters, digits, "-" and "_" (local machine names use it), no "-" at either end.
const LABEL = /^[a-z0-9_](?:[a-z0-9_-]{0,61}[a-z0-9_])?$/i;
const INVISIBLE = /[\u0000-\u001f\u007f-\u009f\u00ad\u061c\u180e\u200b-\u200f\u202a-\u202e\u2060-\u2069\ufeff]/;

function isHostName(host: string): boolean {
  const labels = (host.endsWith(".") ? host.slice(0, -1) : host).split(".");
  if (!labels.every((l) => LABEL.test(l))) return false;
  // A name whose last label is a number reads as an IPv4 address, so it must be one.
  return !/^\d+$/.test(labels[labels.length - 1]);
}

// What is wrong with the host, in words for the user, or null when it is one. noun names
// the field: "host", "bridge address".
export function hostProblem(value: unknown, noun: string): string | null {
  const what = `The ${noun}`;
  if (value === undefined || value === null || (typeof value === "string" && value.trim() === "")) return `A ${noun} is required`;
  if (typeof value !== "string") return `${what} must be text`;
  const host = value.trim();
  if (host.length > MAX_HOST_LENGTH) return `${what} must be at most ${MAX_HOST_LENGTH} characters long`;
  if (INVISIBLE.test(host)) return `${what} must not hold control or text-direction characters`;
  if (host.includes("@")) return `${what} must be a host name or an address without a user name`;
  if (net.isIPv4(host) || net.isIPv6(host) || (/^\[.*\]$/.test(host) && net.isIPv6(host.slice(1, -1)))) return null;
  if (/^[^:]+:\d+$/.test(host) || /^\[.*\]:\d+$/.test(host)) {
    return `${what} must be a host name or an address without a port (the port has a field of its own)`;
  }
  return isHostName(host) ? null : `${what} must be a host name or an address`;
}
