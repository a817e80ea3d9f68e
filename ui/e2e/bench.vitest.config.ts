// The editor's Chromium benchmarks (bench/canvas_drag_bench.ts,
// bench/editor_open_bench.ts) with the end-to-end configuration; run by
// build/bench/canvas_drag_bench and build/bench/editor_open_bench, never by `make test`.
import { fileURLToPath } from 'node:url';
import { defineConfig, mergeConfig } from 'vitest/config';
import e2eConfig from './vitest.config';

export default mergeConfig(
  e2eConfig,
  defineConfig({
    test: {
      root: fileURLToPath(new URL('../../bench', import.meta.url)),
      include: ['canvas_drag_bench.ts', 'editor_open_bench.ts'],
      testTimeout: 600000,
      hookTimeout: 300000,
    },
  }),
);
