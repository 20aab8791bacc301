import { defineConfig } from 'vitest/config';
import vue from '@vitejs/plugin-vue';

// The About dialog's build time: when this build ran (or SOURCE_DATE_EPOCH, for a build that must
// come out the same), local time, as "2026/1/30 15:16:58".
function buildTime(): string {
  const epoch = Number(process.env.SOURCE_DATE_EPOCH);
  const d = Number.isFinite(epoch) && epoch > 0 ? new Date(epoch * 1000) : new Date();
  const two = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}/${d.getMonth() + 1}/${d.getDate()} ${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
}

// Qt 6.4's web view is Chromium 102. Cesium is not bundled: the entry page loads the prebuilt
// library from /cesium/ as a classic script (copied by scripts/copy-cesium.mjs).
export default defineConfig({
  base: './',
  plugins: [vue()],
  define: { __NORVA_BUILD_TIME__: JSON.stringify(buildTime()) },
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
