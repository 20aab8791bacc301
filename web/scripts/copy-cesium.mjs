// Copies the prebuilt CesiumJS library into dist/cesium/, where the entry page loads it as a classic
// script. Only what the browser loads at run time: the bundle, its workers, assets, widgets' styles
// and the third-party decoders (not the module builds or type declarations).
import { cpSync, rmSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const from = join(web, 'node_modules', 'cesium', 'Build', 'Cesium');
const to = join(resolve(web, process.argv[2] ?? 'dist'), 'cesium');

rmSync(to, { recursive: true, force: true });
for (const entry of ['Cesium.js', 'Assets', 'ThirdParty', 'Widgets', 'Workers']) {
  cpSync(join(from, entry), join(to, entry), { recursive: true });
}
