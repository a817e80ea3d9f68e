// Settings of the build, as the CMake build hands them to Vite (VITE_*). A plain
// `vite` run without them gets the same placeholders as the build's defaults.

function text(value: unknown, fallback: string): string {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : fallback;
}

// Paths are appended to these, so a trailing "/" would double up.
function origin(value: unknown, fallback: string): string {
  return text(value, fallback).replace(/\/+$/, '');
}

const env = import.meta.env;

/** Origin of the maker's account service. */
export const ACCOUNT_SERVICE_URL = origin(env.VITE_ACCOUNT_SERVICE_URL, 'https://account.vantel.example');
/** Origin of the maker's marketplace service. */
export const MARKETPLACE_SERVICE_URL = origin(env.VITE_MARKETPLACE_SERVICE_URL, 'https://marketplace.vantel.example');
/** The support address shown on the backend-failure screen. */
export const SUPPORT_EMAIL = text(env.VITE_SUPPORT_EMAIL, 'support@vantel.app');
