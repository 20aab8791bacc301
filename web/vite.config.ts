import { defineConfig } from 'vitest/config';
import vue from '@vitejs/plugin-vue';

// Qt 6.4's web view is Chromium 102. Cesium is not bundled: the entry page loads the prebuilt
// library from /cesium/ as a classic script (copied by scripts/copy-cesium.mjs).
export default defineConfig({
  base: './',
  plugins: [vue()],
  build: {
    target: 'chrome102',
    outDir: 'dist',
    emptyOutDir: true,
    chunkSizeWarningLimit: 3000,
  },
  test: {
    environment: 'node',
    include: ['src/**/*.test.ts'],
  },
});
