/// <reference types="vite/client" />
// Settings of the build as the UI gets them (see vite.config.ts): the backend's
// ports and the program's version.
export const BACKEND_PORT = Number(import.meta.env.VITE_BACKEND_PORT);
export const BACKEND_HTTPS_PORT = Number(import.meta.env.VITE_BACKEND_HTTPS_PORT);
export const APP_VERSION: string = import.meta.env.VITE_APP_VERSION;

/** The backend's HTTP base on the loopback address. */
export const BACKEND_URL = `http://localhost:${BACKEND_PORT}`;
