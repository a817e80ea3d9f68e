// The theme benchmark (bench/theme_apply_bench.ts) with the end-to-end
// configuration; run by build/bench/theme_apply_bench, never by `make test`.
import { fileURLToPath } from 'node:url';
import { defineConfig, mergeConfig } from 'vitest/config';
import e2eConfig from './vitest.config';

export default mergeConfig(
  e2eConfig,
  defineConfig({
    test: {
      root: fileURLToPath(new URL('../../bench', import.meta.url)),
      include: ['theme_apply_bench.ts'],
      testTimeout: 600000,
      hookTimeout: 300000,
    },
  }),
);
