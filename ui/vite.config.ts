import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

// Build settings reach the UI as VITE_* variables set by the CMake build. Run
// without it (development server, tests), the backend's ports and the version
// are read from CMakeLists.txt, their one home.
const cmakeLists = readFileSync(new URL('../CMakeLists.txt', import.meta.url), 'utf8');

function fromCMake(pattern: RegExp, what: string): string {
  const match = pattern.exec(cmakeLists);
  if (!match) throw new Error(`CMakeLists.txt does not give ${what}`);
  return match[1];
}

const buildSettings = {
  VITE_BACKEND_PORT: process.env.VITE_BACKEND_PORT ?? fromCMake(/set\(BACKEND_PORT (\d+) CACHE/, 'BACKEND_PORT'),
  VITE_BACKEND_HTTPS_PORT:
    process.env.VITE_BACKEND_HTTPS_PORT ?? fromCMake(/set\(BACKEND_HTTPS_PORT (\d+) CACHE/, 'BACKEND_HTTPS_PORT'),
  VITE_APP_VERSION: process.env.VITE_APP_VERSION ?? fromCMake(/project\(vantel VERSION ([\w.+-]+)/, 'the project version'),
};

export default defineConfig({
  plugins: [react(), tailwindcss()],
  clearScreen: false,
  define: Object.fromEntries(Object.entries(buildSettings).map(([key, value]) => [`import.meta.env.${key}`, JSON.stringify(value)])),
  // The contract with the backend lives beside ui/, in protocol/, and its record schemas in schemas/;
  // the page's icon is the application's, in icons/.
  server: { port: 1420, strictPort: true, fs: { allow: ['.', '../protocol', '../schemas', '../icons'] } },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    // The shell's policy takes fonts from 'self' only, never from data: addresses.
    assetsInlineLimit: (file) => (/\.(woff2?|ttf|otf)(\?|$)/i.test(file) ? false : undefined),
  },
  test: {
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**', 'e2e/**'],
    // CTest runs this suite beside the shell's end-to-end tests on two cores: a first
    // render can take seconds there, and a time-out here is not what a test checks.
    testTimeout: 30000,
    hookTimeout: 30000,
    setupFiles: [fileURLToPath(new URL('./test/domTimeouts.ts', import.meta.url))],
  },
});
