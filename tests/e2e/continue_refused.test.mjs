// Continue on the Camera tab for an interrupted copy whose call the program refuses before copying
// anything, in the real norva: a norva.db that is not a database, in Chinese, then in English after
// a restart. Each time the progress panel leaves "copying" by itself with the failed state, the
// reason stays on screen, and the flight is offered for continuing again, still interrupted in the
// program's list.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  bounds, cleanup, clickWhenStable, norvaPath, recordedTexts, recordTexts, start, tempDir, until,
} from './lib/harness.mjs';
import { cameraWithPageCopy, mainAtSection } from './lib/camera_copy.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const binDir = process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin');
const webDist = process.env.NORVA_WEB_DIST ?? join(here, '..', '..', 'web', 'dist');
const shotDir = join(binDir, '..', 'e2e-screenshots');
const NOT_A_DATABASE = 'this is not a database file, only text where the positions should be\n';
const COPY_FAILED = 9; // the panel's failed state

let root;
let flight;
let norva;

const data = () => join(root, 'data');
const texts = (page, selector) => page.$$eval(selector, (els) => els.map((e) => e.textContent.trim()));

before(() => {
  root = tempDir('norva-continue-refused-e2e-');
  // The camera's flight as the page records a copy of it, stored as an interrupted copy.
  flight = { ...cameraWithPageCopy(root, binDir, join(root, 'target')).flight, copyState: 1 };
  const stored = spawnSync(join(binDir, 'norva-invoke'), ['--data-dir', data()], {
    input: `${JSON.stringify({ cmd: 'save_flight', args: { flights: [flight] } })}\n`, encoding: 'utf8',
  });
  assert.match(stored.stdout, /"ok":true/, stored.stdout + stored.stderr);
});

after(async () => {
  await norva?.stop();
  if (root && !process.env.NORVA_E2E_KEEP) cleanup(root);
});

// One start of the program in `language`: the interrupted copy offered, continued, refused.
async function continueRefused({ language, shot }) {
  mkdirSync(join(data(), 'userData', 'settings'), { recursive: true });
  writeFileSync(join(data(), 'userData', 'settings', 'settings.json'), JSON.stringify({ language, theme: 'Dark', skip_login: false }));
  norva = await start(norvaPath, ['--data-dir', data(), '--volumes', join(root, 'volumes'), '--camera-configs', join(root, 'configs.json'),
    '--web-root', webDist]);
  try {
    const main = await mainAtSection(norva, shotDir, shot);
    const offer = '[data-pane="camera"] [data-key="interruptedCopies"]';
    await main.waitForSelector(offer, { visible: true, timeout: bounds.page }).catch(async (e) => {
      mkdirSync(shotDir, { recursive: true });
      await main.screenshot({ path: join(shotDir, `${shot}-debug.png`), type: 'png' });
      throw e;
    });
    assert.ok((await texts(main, `${offer} .labels`)).some((t) => t.includes(flight.label)));

    // The panel shows its end only for a while: every title it shows is recorded.
    await recordTexts(main, 'titles', '[data-bar="camera"] [data-key="progressTitle"]');
    await clickWhenStable(main, `${offer} [data-key="continueCopy"]`);
    await until('the panel failed', async () => (await main.$(`[data-bar="camera"][data-bar-state="${COPY_FAILED}"]`)) !== null)
      .catch(async (e) => {
        throw new Error(`${e.message}; the panel told ${JSON.stringify(await recordedTexts(main, 'titles'))}`);
      });
    assert.equal(await main.$('[data-bar="camera"] [data-key="cancelProgress"]'), null);
    const notice = await until('the reason on screen', async () => (await texts(main, '.ant-notification-notice'))[0]);
    // The flight is offered again, and the program still holds it as interrupted.
    await main.waitForSelector(`${offer} [data-key="continueCopy"]`, { visible: true });
    const interrupted = await main.evaluate(() => window.norva.invoke('get_interrupt_flight', {}));
    assert.deepEqual(interrupted.map((f) => [f.id, f.copyState]), [[flight.id, 1]]);
    mkdirSync(shotDir, { recursive: true });
    await main.screenshot({ path: join(shotDir, `${shot}.png`), type: 'png' });
    // The panel goes after its hold; the reason stays.
    await until('the panel gone', async () => (await main.$('[data-bar="camera"]')) === null, 15000);
    assert.deepEqual(await texts(main, '.ant-notification-notice'), [notice]);
    return { titles: await recordedTexts(main, 'titles'), notice };
  } finally {
    await norva.stop();
    norva = null;
  }
}

test('continue without a position database: the panel fails with the reason, in both languages; the flight stays to continue', async () => {
  writeFileSync(join(data(), 'norva.db'), NOT_A_DATABASE);
  const cn = await continueRefused({ language: 'CN', shot: 'continue-no-database-cn' });
  assert.equal(cn.titles.at(-1), '拷贝失败');
  assert.ok(cn.notice.startsWith('拷贝失败'), cn.notice);
  assert.ok(cn.notice.includes('数据库连接失败') && cn.notice.includes('norva.db') && cn.notice.includes('请退出程序'), cn.notice);

  const en = await continueRefused({ language: 'EN', shot: 'continue-no-database-en' });
  assert.equal(en.titles.at(-1), 'Copy failed');
  assert.ok(en.notice.startsWith('Copy failed'), en.notice);
  assert.ok(en.notice.includes('Database connection failed') && en.notice.includes('norva.db'), en.notice);
});

