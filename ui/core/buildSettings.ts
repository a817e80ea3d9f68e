/// <reference types="vite/client" />
// Settings of the build as the UI gets them (see vite.config.ts): the backend's
// ports, the program's version and the maker's services.
export const BACKEND_PORT = Number(import.meta.env.VITE_BACKEND_PORT);
export const BACKEND_HTTPS_PORT = Number(import.meta.env.VITE_BACKEND_HTTPS_PORT);
export const APP_VERSION: string = import.meta.env.VITE_APP_VERSION;

/** The backend's HTTP base on the loopback address. */
export const BACKEND_URL = `http://localhost:${BACKEND_PORT}`;

function text(value: unknown, fallback: string): string {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : fallback;
}

// Paths are appended to these, so a trailing "/" would double up. A run
// without the CMake build gets the build's own placeholder defaults.
function origin(value: unknown, fallback: string): string {
  return text(value, fallback).replace(/\/+$/, '');
}

/** Origin of the maker's account service. */
export const ACCOUNT_SERVICE_URL = origin(import.meta.env.VITE_ACCOUNT_SERVICE_URL, 'https://account.vantel.example');
/** Origin of the maker's marketplace service. */
export const MARKETPLACE_SERVICE_URL = origin(import.meta.env.VITE_MARKETPLACE_SERVICE_URL, 'https://marketplace.vantel.example');
/** The support address shown on the backend-failure screen. */
export const SUPPORT_EMAIL = text(import.meta.env.VITE_SUPPORT_EMAIL, 'support@vantel.app');
/** The companion app's listing in Apple's App Store. */
export const COMPANION_APP_STORE_URL = text(import.meta.env.VITE_COMPANION_APP_STORE_URL, 'https://apps.apple.com/app/vantel-mobile/id6450000000');
/** The companion app's listing in Google Play (app id "com.vantel.mobile"). */
export const COMPANION_PLAY_STORE_URL = text(
  import.meta.env.VITE_COMPANION_PLAY_STORE_URL,
  'https://play.google.com/store/apps/details?id=com.vantel.mobile',
);
/** The Vantel Tab Sync extension, which lets a capture take every tab of a browser window. */
export const TAB_SYNC_EXTENSION_URL = text(
  import.meta.env.VITE_TAB_SYNC_EXTENSION_URL,
  'https://chromewebstore.google.com/search/Vantel%20Tab%20Sync',
);
