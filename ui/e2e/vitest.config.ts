// The UI end to end in Chromium: the built UI (ui/dist) against the real
// stand-in backend. Run by CTest after the build (ui.e2e_chromium). It takes
// the build settings of the UI's own configuration.
import { defineConfig, mergeConfig } from 'vitest/config';
import uiConfig from '../vite.config';

export default mergeConfig(
  uiConfig,
  defineConfig({
    test: {
      root: new URL('.', import.meta.url).pathname,
      include: ['**/*.test.ts'],
      exclude: [],
      environment: 'node',
      testTimeout: 90000,
      hookTimeout: 60000,
      fileParallelism: false,
    },
  }),
);
