// Builds the canvas harness page (production mode, as the UI ships) into a
// folder of its own, with the UI's own build configuration.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const uiDir = fileURLToPath(new URL('../..', import.meta.url));

/** The harness page's path under the built folder. */
export const HARNESS_PATH = '/e2e/canvasHarness/index.html';

export async function buildCanvasHarness(outDir: string, options: { minify?: boolean } = {}): Promise<void> {
  // Vitest runs with NODE_ENV "test", which would build React's development version.
  const nodeEnv = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  try {
    await build({
      configFile: path.join(uiDir, 'vite.config.ts'),
      root: uiDir,
      mode: 'production',
      logLevel: 'error',
      build: {
        outDir,
        emptyOutDir: true,
        minify: options.minify ?? true,
        rollupOptions: { input: path.join(uiDir, 'e2e/canvasHarness/index.html') },
      },
    });
  } finally {
    process.env.NODE_ENV = nodeEnv;
  }
}
