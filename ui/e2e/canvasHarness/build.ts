// Builds the canvas harness page (production mode, as the UI ships) into a
// folder of its own, with the UI's own build configuration.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const uiDir = fileURLToPath(new URL('../..', import.meta.url));

/** The harness page's path under the built folder. */
export const HARNESS_PATH = '/e2e/canvasHarness/index.html';

export async function buildCanvasHarness(outDir: string): Promise<void> {
  await build({
    configFile: path.join(uiDir, 'vite.config.ts'),
    root: uiDir,
    logLevel: 'warn',
    build: { outDir, emptyOutDir: true, rollupOptions: { input: path.join(uiDir, 'e2e/canvasHarness/index.html') } },
  });
}
