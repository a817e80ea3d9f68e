import { describe, expect, it } from 'vitest';
import { isSpotifyClientId } from './accounts';
import { maskWebhookUrl } from './discord';
import { goveeConnectedText } from './govee';
import { hueBridgeLine, hueConnectedText, hueFoundText } from './hue';
import { jetBrainsStatusText, vsCodeStatusText } from './ides';
import { obsConnectedText, streamerBotConnectedText } from './obs';
import { voiceMeeterConnectedText } from './voicemeeter';

describe('texts with counts', () => {
  it.each<[string, string]>([
    [obsConnectedText(4, 1, 0), 'Connected to OBS (4 scenes)'],
    [obsConnectedText(4, 2, 3), 'Connected to OBS (4 scenes, 2 profiles, 3 transitions)'],
    [obsConnectedText(1, 0, 1), 'Connected to OBS (1 scene, 1 transition)'],
    [obsConnectedText(0, 0, 0), 'Connected to OBS (0 scenes)'],
    [streamerBotConnectedText(1), 'Connected to Streamer.bot (1 action)'],
    [streamerBotConnectedText(0), 'Connected to Streamer.bot (0 actions)'],
    [voiceMeeterConnectedText('3.0.2.8'), 'Connected (v3.0.2.8)'],
    [voiceMeeterConnectedText(null), 'Connected'],
    [goveeConnectedText(3), 'Connected — 3 devices found'],
    [goveeConnectedText(1), 'Connected — 1 device found'],
    [hueFoundText(1), 'Found 1 bridge'],
    [hueFoundText(2), 'Found 2 bridges'],
    [hueConnectedText('192.168.1.20', 12, 3), 'Connected to bridge at 192.168.1.20 (12 lights, 3 groups)'],
    [hueBridgeLine('192.168.1.20', 1, 1), '192.168.1.20 · 1 light, 1 group'],
    [hueBridgeLine(null, 0, 2), '0 lights, 2 groups'],
    [jetBrainsStatusText(true, 'pinned', [63342]), 'Pinned to port 63342'],
    [jetBrainsStatusText(true, 'auto', [63342, 63343]), '2 IDEs detected (ports 63342, 63343)'],
    [jetBrainsStatusText(true, 'auto', [21420]), '1 IDE detected (port 21420)'],
    [jetBrainsStatusText(true, 'auto', []), '0 IDEs detected'],
    [jetBrainsStatusText(false, 'auto', [21420]), 'Not connected'],
    [vsCodeStatusText(true, 1), 'Listening — 1 window connected'],
    [vsCodeStatusText(true, 0), 'Listening — 0 windows connected'],
    [vsCodeStatusText(false, 3), 'Not listening'],
  ])('%s', (shown, expected) => {
    expect(shown).toBe(expected);
  });

});

describe('the Spotify Client ID', () => {
  it.each<[string, boolean]>([
    ['0123456789abcdef0123456789abcdef', true],
    ['0123456789abcdeF0123456789abcdef', false],
    ['0123456789abcdef0123456789abcde', false],
    ['0123456789abcdef0123456789abcdef0', false],
    ['0123456789abcdef0123456789abcdeg', false],
    ['', false],
  ])('%j is %s', (text, valid) => {
    expect(isSpotifyClientId(text)).toBe(valid);
  });
});

describe('maskWebhookUrl', () => {
  it.each<[string, string]>([
    ['https://discord.com/api/webhooks/123/s3cr3t-t0ken', 'https://discord.com/api/webhooks/123/••••••••'],
    ['https://discord.com/api/webhooks/123/s3cr3t-t0ken/', 'https://discord.com/api/webhooks/123/••••••••/'],
    ['https://discord.com/api/webhooks/123/s3cr3t-t0ken//', 'https://discord.com/api/webhooks/123/••••••••//'],
    ['https://discord.com/api/webhooks/123/s3cr3t-t0ken?wait=true', 'https://discord.com/api/webhooks/123/••••••••'],
    ['https://discord.com/api/webhooks/123/s3cr3t-t0ken#x', 'https://discord.com/api/webhooks/123/••••••••'],
    ['s3cr3t-t0ken', '••••••••'],
    ['https://', '••••••••'],
  ])('%s shows as %s', (address, shown) => {
    expect(maskWebhookUrl(address)).toBe(shown);
    expect(maskWebhookUrl(address)).not.toContain('s3cr3t');
  });
});
