// Chromium of the Debian package as every end-to-end test starts it: headless, a
// fresh profile, and every address through the localhost proxy.
import { chromium, type BrowserContext } from 'playwright-core';

export const CHROMIUM = '/usr/bin/chromium';

export function launchChromium(profileDir: string, proxyAddress: string): Promise<BrowserContext> {
  return chromium.launchPersistentContext(profileDir, {
    executablePath: CHROMIUM,
    headless: true,
    viewport: { width: 1280, height: 800 },
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      `--proxy-server=${proxyAddress}`,
      // Chromium sends nothing for localhost through a proxy unless told to.
      '--proxy-bypass-list=<-loopback>',
    ],
  });
}
