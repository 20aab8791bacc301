// norva over the mosaic fixture, as a signed-in operator: the installed resources with the mapping
// runtime's stand-in, file dialogs answered from a file, and local flight folders imported through
// the Local tab's "Import Data".
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { cleanup, norvaPath, start, tempDir } from './harness.mjs';
import { resourcesWithMapperStandin } from './resources.mjs';
import { startTrap } from './trap.mjs';

// The mosaic fixture written into a new folder: answers the folder and its expected.json.
export function mosaicFixture(prefix, script) {
  const root = tempDir(prefix);
  const made = spawnSync('/usr/bin/python3', [script, root], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  return { root, expected: JSON.parse(readFileSync(join(root, 'expected.json'), 'utf8')) };
}

// Ends the session and its folder; no request may have left the machine.
export async function stopSession({ norva, trap, root }) {
  await norva?.stop();
  await trap?.close();
  if (root && !process.env.NORVA_E2E_KEEP) cleanup(root);
  assert.deepEqual(trap?.hits ?? [], [], 'requests that would have left the machine');
}

// `args`: more options of norva (a volume root for a camera, camera configurations). A second
// start over the same `root` is norva started again with what the first one stored.
export async function startSignedIn({ root, binDir, webDist, env = {}, args = [], language = 'EN' }) {
  const resources = resourcesWithMapperStandin(binDir, join(root, 'resources'));
  const data = join(root, 'data');
  mkdirSync(join(data, 'userData', 'settings'), { recursive: true });
  writeFileSync(join(data, 'userData', 'settings', 'settings.json'), JSON.stringify({
    language, theme: 'Dark', skip_login: false,
    user_info: { id: 7, token: 'e2e-token', phone: '13800000000', role: 0 },
  }));
  const answers = join(root, 'dialog-answers.jsonl');
  writeFileSync(answers, '');
  const trap = await startTrap();
  const norva = await start(norvaPath, ['--data-dir', data, '--resources', resources, '--web-root', webDist, ...args], {
    env: { ...trap.env(), NORVA_TEST_DIALOG_ANSWERS: answers, ...env },
  });
  const main = await norva.page('main');
  main.on('pageerror', (e) => console.error('PAGEERROR', e.message));
  await main.waitForSelector('[data-tab="1"]', { timeout: 60000 });
  await main.click('[data-tab="1"]');
  await main.waitForSelector('[data-pane="local"] [data-key="importData"]');
  // Imports a folder by the Local tab, its dialog answered with it.
  const importFlight = async (folder, label) => {
    await main.click('[data-pane="local"] [data-key="importData"]');
    writeFileSync(answers, `${JSON.stringify([folder])}\n`);
    await main.click('[data-key="selectFlightPath"]');
    await main.waitForSelector('[data-key="chosenPath"]');
    await main.click('[data-key="import"]');
    await main.waitForSelector(`[data-pane="local"] [data-flight="${label}"]`, { timeout: 30000 });
  };
  return { norva, main, trap, importFlight };
}
