// A camera whose model has no configuration row, in the real norva: the camera pane says so and
// where the configuration workbook is read from, in the user's language, instead of "No flights".
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { cleanup, norvaPath, start, tempDir, until } from './lib/harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const binDir = process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin');
const webDist = process.env.NORVA_WEB_DIST ?? join(here, '..', '..', 'web', 'dist');
const fixture = join(here, '..', 'fixtures', 'flight_screens', 'make_flight_screens.py');
const shotDir = join(binDir, '..', 'e2e-screenshots');
const account = { id: 1, username: 'tester', email: null, phone: null, token: 'tester-token', role: 0 };

describe('a camera without a configuration row', () => {
  const roots = [];
  const started = [];
  after(async () => {
    for (const s of started) await s.stop();
    for (const r of roots) cleanup(r);
  });

  // Starts norva signed in with the fixture's configuration rows as `rowsFor` changes them and
  // plugs the fixture's camera; answers the main page and the workbook path it was handed.
  async function plugged(language, rowsFor) {
    const root = tempDir('norva-e2e-config-');
    roots.push(root);
    const made = spawnSync('/usr/bin/python3', [fixture, root], { encoding: 'utf8' });
    assert.equal(made.status, 0, made.stderr);
    const expected = JSON.parse(readFileSync(join(root, 'expected.json'), 'utf8'));
    const rows = JSON.parse(readFileSync(join(root, 'camera_configs.json'), 'utf8'));
    writeFileSync(join(root, 'configs.json'), JSON.stringify(rowsFor(rows)));
    const resources = join(root, 'resources');
    for (const sub of ['resources', 'config']) if (existsSync(join(binDir, sub))) cpSync(join(binDir, sub), join(resources, sub), { recursive: true });
    const data = join(root, 'data');
    mkdirSync(join(data, 'userData', 'settings'), { recursive: true });
    writeFileSync(join(data, 'userData', 'settings', 'settings.json'),
      JSON.stringify({ language, theme: 'Light', skip_login: false, user_info: account }));
    mkdirSync(join(root, 'volumes'));
    const norva = await start(norvaPath, ['--data-dir', data, '--resources', resources, '--volumes', join(root, 'volumes'),
      '--camera-configs', join(root, 'configs.json'), '--web-root', webDist]);
    started.push(norva);
    const main = await norva.page('main');
    await main.waitForSelector('[data-pane="local"]', { timeout: 60000 });
    renameSync(join(root, 'staging', expected.disk), join(root, 'volumes', expected.disk));
    await main.waitForSelector('[data-pane="camera"][data-connected="true"]', { timeout: 60000 });
    return { main, workbook: join(resources, 'resources', 'config', 'norvaConfig.xlsx'), data };
  }

  const notice = (main) => until('the notice', () => main.evaluate(() => document.querySelector('[data-key="noCameraConfig"]')?.textContent.trim()), 30000);

  test('no configuration read at all (English)', async () => {
    const { main, workbook, data } = await plugged('EN', () => []);
    assert.equal(await notice(main),
      'No camera configuration could be read, so none is known for camera model NORVA 5810 and its flights cannot be listed. '
      + `The configuration workbook is read from ${workbook}.`);
    assert.equal(await main.$$eval('[data-pane="camera"] [data-flight]', (items) => items.length), 0);
    assert.ok(!(await main.$eval('[data-pane="camera"]', (p) => p.textContent)).includes('No flights'));
    await until('the log line', () => readFileSync(join(data, 'logs', 'norva.log'), 'utf8').includes('未找到相机配置信息'));
    mkdirSync(shotDir, { recursive: true });
    await main.screenshot({ path: join(shotDir, 'camera-no-config-en.png'), type: 'png' });
  });

  test('configurations of other models only (Chinese)', async () => {
    const { main, workbook } = await plugged('CN', (rows) => rows.map((r) => ({ ...r, label: 'NORVA 8420', model: 'NORVA8420' })));
    assert.equal(await notice(main),
      `没有相机型号NORVA 5810的配置信息，无法列出其架次。相机配置读取自配置表${workbook}。`);
    await main.screenshot({ path: join(shotDir, 'camera-no-config-cn.png'), type: 'png' });
  });
});
