// A flight with one photo that can never be copied, in the real norva: the import leaves it
// interrupted, the continued copy ends it copied with failures, and the page shows the notice that
// names the count and the list file, in Chinese (the default language). That notice is the outcome:
// nothing on the page says the flight was fully copied or imported, and the progress panel says the
// copy ended with photos not copied.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { cleanup, norvaPath, recordedTexts, recordTexts, start, tempDir, until } from './lib/harness.mjs';
import { cameraWithPageCopy, mainAtSection } from './lib/camera_copy.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const binDir = process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin');
const webDist = process.env.NORVA_WEB_DIST ?? join(here, '..', '..', 'web', 'dist');
const shotDir = join(binDir, '..', 'e2e-screenshots');

let root;
let norva;
let main;
let plan;

before(async () => {
  root = tempDir('norva-copy-failures-e2e-');
  // The flight's record and rows as the page builds them from the program's listing of the camera.
  plan = cameraWithPageCopy(root, binDir, join(root, 'local'));
  // One photo that is there but cannot be read.
  const bad = plan.rows[3].path;
  rmSync(bad);
  mkdirSync(bad);
  norva = await start(norvaPath, ['--data-dir', join(root, 'data'), '--volumes', join(root, 'volumes'),
    '--camera-configs', join(root, 'configs.json'), '--web-root', webDist]);
  main = await mainAtSection(norva, shotDir, 'copy-failures');
  await until('the camera', () => main.evaluate(() => window.norva.invoke('get_interrupt_flight', {}).then(() => true)));
});

after(async () => {
  await norva?.stop();
  if (root && !process.env.NORVA_E2E_KEEP) cleanup(root);
});

test('an unreadable photo: interrupted, then copied with failures and the notice', async () => {
  const { flight, rows } = plan;
  const list = join(flight.path, '未拷贝照片.txt');
  // The camera is known to the back end once its disks have been read (an import of nothing then
  // succeeds).
  await until('the camera read', () => main.evaluate(() => window.norva.invoke('handle_flight_by_file', { newFlights: [] })
    .then(() => true, () => false)));
  const first = await main.evaluate(async (flight, rows) => {
    await window.norva.invoke('add_copying_photos', { record: rows });
    await window.norva.invoke('save_flight', { flights: [flight] });
    return window.norva.invoke('handle_flight_by_file', { newFlights: [flight] }).then(() => 'ok', (e) => String(e));
  }, flight, rows);
  assert.equal(first, 'ok');
  await until('the list after the first attempt', () => existsSync(list));
  assert.equal(readFileSync(list, 'utf8').split('\n').filter(Boolean).length, 2);
  // The first end already names the photo that can never be copied: how many, and the list.
  const firstTold = await until('the first end told', async () => {
    const notices = await main.$$eval('.ant-notification-notice', (els) => els.map((e) => e.textContent));
    return notices.find((n) => n.includes('架次拷贝中断，有照片无法拷贝')) ?? false;
  });
  assert.ok(firstTold.includes(`架次${flight.label}有1张照片无法拷贝`) && firstTold.includes(list), firstTold);
  // The copied flight comes back listed once the back end has told everything about the copy.
  await main.evaluate(() => {
    window.__listed = false;
    window.norva.listen('addLocalFlightByJson', () => { window.__listed = true; });
  });
  // The panel holds the end of the copy only for a while, and messages go by themselves: both are
  // recorded as they show.
  const endedTitle = '[data-bar="camera"][data-bar-state="8"] [data-key="progressTitle"]';
  await recordTexts(main, 'ended', endedTitle);
  await recordTexts(main, 'notices', '.ant-notification-notice, .ant-message-notice');
  await recordTexts(main, 'titles', '[data-bar] [data-key="progressTitle"]');
  await main.evaluate((flight) => window.norva.invoke('handle_flight_by_file', { newFlights: [flight] }), flight);
  // The final end's warning takes the place of the first one's.
  const text = await until('the final warning', async () => {
    const notices = await main.$$eval('.ant-notification-notice', (els) => els.map((e) => e.textContent));
    return notices.find((n) => n.includes('架次拷贝完成，有照片未能拷贝')) ?? false;
  }).catch(async (e) => {
    mkdirSync(shotDir, { recursive: true });
    await main.screenshot({ path: join(shotDir, 'copy-failures-debug.png'), type: 'png' });
    throw e;
  });
  assert.match(text, /架次拷贝完成，有照片未能拷贝/);
  assert.ok(text.includes(`架次${flight.label}有1张照片无法拷贝`), text);
  assert.ok(text.includes(list), text);
  // The panel has left the running state and says how the copy ended.
  await until('the panel telling the end', async () => (await recordedTexts(main, 'ended')).length > 0).catch(async (e) => {
    throw new Error(`${e.message}; the panels told ${JSON.stringify(await recordedTexts(main, 'titles'))}`);
  });
  assert.deepEqual(await recordedTexts(main, 'ended'), ['拷贝结束，1张照片未能拷贝']);
  assert.equal(await main.$('[data-bar="camera"] [data-key="cancelProgress"]'), null);
  await until('the copied flight listed', () => main.evaluate(() => window.__listed));
  const notices = await main.$$eval('.ant-notification-notice, .ant-message-notice', (els) => els.map((e) => e.textContent));
  assert.equal(notices.length, 1, JSON.stringify(notices));
  const told = await recordedTexts(main, 'notices');
  for (const success of ['架次文件已全部拷贝完成', '导入成功', '查看本地数据']) {
    assert.ok(told.every((n) => !n.includes(success)), `"${success}" told beside the failure: ${JSON.stringify(told)}`);
  }
  mkdirSync(shotDir, { recursive: true });
  await main.screenshot({ path: join(shotDir, 'copy-finished-with-failures.png'), type: 'png' });
  await until('the panel gone', async () => (await main.$('[data-bar="camera"]')) === null);
});
