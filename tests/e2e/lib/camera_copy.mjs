// The five-lens flight camera of tests/fixtures/camera/make_camera.py with the copy of its flight as
// the page builds it from the program's listing, and the main window of a started norva reached
// through "Skip login".
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { bounds, clickWhenStable, until } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const fixture = join(here, '..', '..', 'fixtures', 'camera', 'make_camera.py');
const pageRoad = join(here, '..', '..', 'integration', 'flight_import', 'page_road.py');
const viteNode = join(here, '..', '..', '..', 'web', 'node_modules', '.bin', 'vite-node');

// The camera (two photos a lens, an Id a photo) in root/volumes with its configurations in
// root/configs.json; answers {"flight", "rows"}: the record and rows of its copy into `target`.
export function cameraWithPageCopy(root, binDir, target) {
  const made = spawnSync('/usr/bin/python3', [fixture, join(root, 'volumes'), 'flight', '--photos', '2', '--unique-ids',
    '--configs', join(root, 'configs.json')], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  const listed = spawnSync('/usr/bin/python3', [pageRoad, join(binDir, 'norva-invoke'), viteNode, join(root, 'volumes'),
    join(root, 'configs.json'), target, 'SN-42', 'NORVAR836PRO', '3'], { encoding: 'utf8' });
  assert.equal(listed.status, 0, listed.stderr);
  return JSON.parse(listed.stdout);
}

// "Skip login" clicked, then the main page at /section; a main window that does not get there fails
// with screenshots of both windows (named by `name` in `shotDir`), their routes and the program's
// last output.
export async function mainAtSection(norva, shotDir, name) {
  const main = await norva.page('main');
  const login = await norva.page('loginScreen');
  await clickWhenStable(login, '[data-key="skipLogin"]', { timeout: bounds.page });
  await until('the main window at /section', async () => (await main.evaluate(() => location.hash)) === '#/section', bounds.page)
    .catch(async (e) => {
      mkdirSync(shotDir, { recursive: true });
      for (const [window, page] of [['login', login], ['main', main]]) {
        await page.screenshot({ path: join(shotDir, `${name}-${window}-debug.png`), type: 'png' }).catch(() => {});
      }
      const hashes = await Promise.all([login, main].map((p) => p.evaluate(() => location.hash).catch((x) => String(x))));
      throw new Error(`${e.message}; the login and main pages at ${hashes.join(', ')}\n${norva.proc.out.stderr.slice(-2000)}`);
    });
  return main;
}
