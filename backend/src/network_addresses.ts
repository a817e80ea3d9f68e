// The machine's IPv4 addresses that a device on the local network could reach.

import os from "node:os";

export interface AddressEntry {
  address: string;
  interface: string;
}

export function networkAddresses(): AddressEntry[] {
  const entries: AddressEntry[] = [];
  for (const [name, addresses] of Object.entries(os.networkInterfaces())) {
    for (const a of addresses ?? []) {
      if (a.family === "IPv4" && !a.internal) entries.push({ address: a.address, interface: name });
    }
  }
  return entries;
}
