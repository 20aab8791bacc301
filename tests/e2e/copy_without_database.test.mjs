// A copy started from the page while the position database cannot be opened (norva.db is a text
// file), in the real norva: the copy ends at once, the panel says it failed and the reason with
// what to do stays on screen; no flight is started, nothing is written into the target.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { cleanup, norvaPath, start, tempDir, until } from './lib/harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const binDir = process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin');
const webDist = process.env.NORVA_WEB_DIST ?? join(here, '..', '..', 'web', 'dist');
const fixture = join(here, '..', 'fixtures', 'camera', 'make_camera.py');
const shotDir = join(binDir, '..', 'e2e-screenshots');
const NOT_A_DATABASE = 'this is not a database file, only text where the positions should be\n';

let root;
let norva;
let main;

const texts = (page, selector) => page.$$eval(selector, (els) => els.map((e) => e.textContent.trim()));

async function screenshot(name) {
  mkdirSync(shotDir, { recursive: true });
  await main.screenshot({ path: join(shotDir, `${name}.png`), type: 'png' });
}

// A control that is on screen and no longer moving (two frames in the same place), then clicked.
async function clickSettled(selector) {
  await main.waitForSelector(selector, { visible: true, timeout: 60000 });
  let last = null;
  await until(`${selector} settled`, async () => {
    const box = await main.$eval(selector, (el) => JSON.stringify(el.getBoundingClientRect()));
    const settled = box === last;
    last = box;
    return settled;
  }, 20000);
  await main.click(selector);
}

before(async () => {
  root = tempDir('norva-copy-no-db-e2e-');
  const made = spawnSync('/usr/bin/python3', [fixture, join(root, 'volumes'), 'flight', '--photos', '2', '--unique-ids',
    '--configs', join(root, 'configs.json')], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  mkdirSync(join(root, 'data'), { recursive: true });
  writeFileSync(join(root, 'data', 'norva.db'), NOT_A_DATABASE);
  mkdirSync(join(root, 'target'));
  writeFileSync(join(root, 'answers.jsonl'), `${JSON.stringify(join(root, 'target'))}\n`);
  norva = await start(norvaPath, ['--data-dir', join(root, 'data'), '--volumes', join(root, 'volumes'),
    '--camera-configs', join(root, 'configs.json'), '--web-root', webDist], {
    env: { NORVA_TEST_DIALOG_ANSWERS: join(root, 'answers.jsonl') },
  });
  main = await norva.page('main');
  const login = await norva.page('loginScreen');
  await login.waitForSelector('[data-key="skipLogin"]');
  await login.click('[data-key="skipLogin"]');
  await until('the main window at /section', async () => (await main.evaluate(() => location.hash)) === '#/section', 60000);
});

after(async () => {
  await norva?.stop();
  if (root && !process.env.NORVA_E2E_KEEP) cleanup(root);
});

test('a copy without its position database ends at once and says why and what to do', async () => {
  const item = '[data-pane="camera"] [data-flight]';
  await main.waitForSelector(item, { timeout: 60000 }).catch(async (e) => {
    await screenshot('copy-no-database-debug');
    throw e;
  });
  await clickSettled(`${item} [data-key="pickFlight"]`);
  await clickSettled('[data-pane="camera"] [data-key="copyFlight"]');
  await main.waitForSelector('[data-view="copy"]');
  await clickSettled('[data-key="selectTarget"]');
  await until('the target', async () => (await texts(main, '[data-key="copyTarget"]'))[0] === join(root, 'target'));
  await until('its free space', async () => Number.parseFloat((await texts(main, '[data-key="freeSpace"]'))[0]) > 0);
  await clickSettled('[data-key="startCopying"]');

  // The panel leaves "copying" by itself: the failed state, no cancel button, the reason on screen.
  await until('the panel failed', async () => (await main.$('[data-bar="camera"][data-bar-state="9"]')) !== null, 20000)
    .catch(async (e) => {
      await screenshot('copy-no-database-debug');
      throw e;
    });
  assert.deepEqual(await texts(main, '[data-bar="camera"] [data-key="progressTitle"]'), ['拷贝失败']);
  assert.equal(await main.$('[data-bar="camera"] [data-key="cancelProgress"]'), null);
  const told = await until('the reason on screen', async () => {
    const notices = await texts(main, '.ant-notification-notice');
    return notices.find((n) => n.includes('数据库连接失败')) ?? false;
  });
  assert.ok(told.includes('拷贝失败'), told);
  assert.ok(told.includes('norva.db') && told.includes('请退出程序'), told);
  await screenshot('copy-no-database');

  // Nothing was started: no flight stored, no flight folder in the target, the file left as it was.
  const flights = join(root, 'data', 'userData', 'flights');
  assert.deepEqual(existsSync(flights) ? readdirSync(flights) : [], []);
  assert.deepEqual(readdirSync(join(root, 'target')), []);
  assert.equal(readFileSync(join(root, 'data', 'norva.db'), 'utf8'), NOT_A_DATABASE);
  const interrupted = await main.evaluate(() => window.norva.invoke('get_interrupt_flight', {}));
  assert.deepEqual(interrupted, []);
  // The panel goes after its hold; the camera tab's tools come back; the reason stays.
  await until('the panel gone', async () => (await main.$('[data-bar="camera"]')) === null, 15000);
  await main.waitForSelector('[data-pane="camera"] [data-key="copyFlight"]', { visible: true });
  assert.ok((await texts(main, '.ant-notification-notice')).some((n) => n.includes('数据库连接失败')));
});
