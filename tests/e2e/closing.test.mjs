// The life of the real norva with its front end: closing the windows ends the program (exit code 0),
// the login window giving way to main does not, a start after the end opens a window again, and a
// second start while it runs hands over to it.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  bounds, cleanup, clickWhenStable, freePort, norvaPath, run, sleep, start, tempDir, until, webViewEnv,
} from './lib/harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const webDist = process.env.NORVA_WEB_DIST ?? join(here, '..', '..', 'web', 'dist');
const account = { id: 1, username: 'tester', email: null, phone: null, token: 'tester-token', role: 0 };

function settings(dataDir, userInfo) {
  mkdirSync(join(dataDir, 'userData', 'settings'), { recursive: true });
  writeFileSync(join(dataDir, 'userData', 'settings', 'settings.json'),
    JSON.stringify({ language: 'EN', theme: 'Light', skip_login: false, user_info: userInfo }));
}

const logText = (dataDir) => readFileSync(join(dataDir, 'logs', 'norva.log'), 'utf8');
const visible = (page) => page.evaluate(() => document.visibilityState === 'visible');

// Clicks the close button of the page's title bar and, when asked, confirms once the confirmation
// has finished opening; answers the confirmation's text.
async function closeThroughTitleBar(page, { confirm }) {
  await clickWhenStable(page, '[data-key="close"]', { timeout: bounds.page });
  if (!confirm) return null;
  const ok = '.ant-modal [data-key="confirmOk"]';
  await page.waitForSelector(ok, { timeout: bounds.condition });
  const text = await page.$eval(ok, (b) => b.closest('.ant-modal').textContent);
  await clickWhenStable(page, ok);
  return text;
}

// Waits (with a guard against a hang) for the program to end; its exit code and how long it took.
async function ended(norva, since) {
  const { child } = norva.proc;
  await until('the program to end', () => child.exitCode !== null || child.signalCode !== null, bounds.stop * 2);
  return { code: await norva.proc.exited, ms: Date.now() - since };
}

describe('closing norva', () => {
  const dirs = [];
  const started = [];
  const dataDir = () => { const d = tempDir('norva-e2e-closing-'); dirs.push(d); return d; };
  const launch = async (data) => {
    const s = await start(norvaPath, ['--data-dir', data, '--web-root', webDist]);
    started.push(s);
    return s;
  };

  after(async () => {
    for (const s of started) await s.stop();
    for (const d of dirs) cleanup(d);
  });

  test('closing main through its title bar ends the program; a second start before hands over, a start after opens a window', async () => {
    const data = dataDir();
    settings(data, account);
    const norva = await launch(data);
    const main = await norva.page('main');
    await until('main shown', () => visible(main), bounds.page);

    // A second start while it runs: the running one focuses main, the second ends.
    const second = run(norvaPath, ['--data-dir', data, '--web-root', webDist], webViewEnv(await freePort()));
    assert.equal(await second.exited, 0);
    await until('the hand-over', () => norva.proc.out.stdout.includes('已有实例在运行，聚焦到主窗口'));

    const text = await closeThroughTitleBar(main, { confirm: true });
    assert.match(text, /Are you sure you want to close the software\?/);
    const confirmedAt = Date.now();
    // The page closes its window 2 s after the confirmation; the process ends with it.
    await until('the window to close', () => logText(data).includes('窗口已全部关闭，程序退出'), bounds.page);
    const windowGoneAt = Date.now();
    const { code } = await ended(norva, confirmedAt);
    console.log(`# ended ${Date.now() - confirmedAt} ms after the confirmation, ${Date.now() - windowGoneAt} ms after the window closed`);
    assert.equal(code, 0, norva.proc.out.stderr.slice(-2000));

    const again = await launch(data);
    const mainAgain = await again.page('main');
    await until('main shown again', () => visible(mainAgain), bounds.page);
  });

  test('the login window giving way to main keeps the program; closing the login window ends it', async () => {
    const data = dataDir();
    settings(data, null);
    const norva = await launch(data);
    const login = await norva.page('loginScreen');
    await clickWhenStable(login, '[data-key="skipLogin"]', { timeout: bounds.page });
    const main = await norva.page('main');
    await until('main shown', () => visible(main), bounds.page);
    await until('the login window gone', async () => !(await norva.browser.pages()).some((p) => p.url().endsWith('#/login')), bounds.page);
    await sleep(1500);
    assert.equal(norva.proc.child.exitCode, null, 'still running after the switch');
    assert.ok(!logText(data).includes('窗口已全部关闭'));
    const closedAt = Date.now();
    await closeThroughTitleBar(main, { confirm: true });
    assert.equal((await ended(norva, closedAt)).code, 0);

    // The login window's own close button (no confirmation): main goes first, then the login window.
    const data2 = dataDir();
    settings(data2, null);
    const other = await launch(data2);
    const login2 = await other.page('loginScreen');
    await until('login shown', () => visible(login2), bounds.page);
    const closing = Date.now();
    await closeThroughTitleBar(login2, { confirm: false });
    const result = await ended(other, closing);
    console.log(`# the login window's close ended the program after ${result.ms} ms`);
    assert.equal(result.code, 0);
  });
});
