import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

// Build settings reach the UI as VITE_* variables set by the CMake build.
export default defineConfig({
  plugins: [react(), tailwindcss()],
  clearScreen: false,
  // The contract with the backend lives beside ui/, in protocol/.
  server: { port: 1420, strictPort: true, fs: { allow: ['.', '../protocol'] } },
  build: { outDir: 'dist', emptyOutDir: true, target: 'es2022' },
  test: {
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**', 'e2e/**'],
  },
});
