// The UI end to end in Chromium: the built UI (ui/dist) against the real
// stand-in backend. Run by CTest after the build (ui.e2e_chromium).
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    root: new URL('.', import.meta.url).pathname,
    include: ['**/*.test.ts'],
    environment: 'node',
    testTimeout: 90000,
    hookTimeout: 60000,
    fileParallelism: false,
  },
});
