// The real norva: start-up under Xvfb and offscreen with a test data folder and web root, its
// pages talking to the real dispatcher, and one instance per data folder.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { cleanup, freePort, norvaPath, run, sleep, start, tempDir, testWebRoot, until, webViewEnv } from './lib/harness.mjs';

const LOG_LINE = /^\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[(ERROR|WARN|INFO)\]\[norva::handler(::logger)?\] /;

function logLines(dataDir) {
  const file = join(dataDir, 'logs', 'norva.log');
  return existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter((l) => l) : [];
}

const settingsFile = (dataDir) => join(dataDir, 'userData', 'settings', 'settings.json');

const account = { id: 1, username: 'tester', email: null, phone: null, token: 'tester-token', role: 0 };

function withUser(dataDir, userConfig = { language: 'EN', theme: 'Light', skip_login: false, user_info: account }) {
  mkdirSync(join(dataDir, 'userData', 'settings'), { recursive: true });
  writeFileSync(settingsFile(dataDir), JSON.stringify(userConfig, null, 2));
}

describe('norva', () => {
  const dirs = [];
  const started = [];
  const dataDir = () => { const d = tempDir('norva-e2e-data-'); dirs.push(d); return d; };
  const launch = async (args, options) => { const s = await start(norvaPath, args, options); started.push(s); return s; };

  after(async () => {
    for (const s of started) await s.stop();
    for (const d of dirs) cleanup(d);
  });

  for (const platform of ['xcb', 'offscreen']) {
    test(`starts on ${platform}: data folder, log, login window with the bridge`, async () => {
      const data = dataDir();
      const norva = await launch(['--data-dir', data, '--web-root', testWebRoot], { env: { QT_QPA_PLATFORM: platform } });
      const login = await norva.page('loginScreen');
      assert.ok(existsSync(join(data, 'temp')));
      assert.ok(existsSync(join(data, 'norva.db')));
      const schema = execFileSync('sqlite3', [join(data, 'norva.db'), '.schema'], { encoding: 'utf8' });
      assert.match(schema, /CREATE TABLE pos_info/);
      assert.match(schema, /CREATE INDEX index_pos/);

      // Commands reach the real dispatcher: a name outside the table, and add_log into the log.
      assert.equal(await login.evaluate(() => norva.invoke('add_lo', {}).catch((e) => `rejected: ${e}`)),
        'rejected: Command add_lo not found');
      assert.equal(await login.evaluate(() => norva.invoke('add_log', { level: 'warn', data: 'from the page' })), null);
      const lines = await until('the add_log line', () => {
        const lines = logLines(data);
        return lines.some((l) => l.endsWith('[WARN][norva::handler::logger] from the page')) && lines;
      });
      for (const line of lines) assert.match(line, LOG_LINE);
      assert.ok(lines.some((l) => l.endsWith('[WARN][norva::handler::logger] 用户未登录，打开用户登录界面')));
      // A first start keeps the settings' default record: no language text, Chinese.
      assert.match(norva.proc.out.stdout, /-----language:\n-----lang:Chinese\n/);

      // Only the login window is shown; both have their sizes.
      assert.equal(await login.evaluate(() => document.visibilityState), 'visible');
      const main = await norva.page('main');
      assert.equal(await main.evaluate(() => document.visibilityState), 'hidden');
      assert.deepEqual(await login.evaluate(() => [innerWidth, innerHeight]), [900, 820]);
      assert.deepEqual(await main.evaluate(() => [innerWidth, innerHeight]), [1200, 800]);
      // A stream file that cannot be read: a failed load in the page, a line in the log.
      const missing = `stream://localhost/${encodeURIComponent(join(data, 'missing.json'))}`;
      assert.equal(await login.evaluate((target) => new Promise((resolve) => {
        const xhr = new XMLHttpRequest();
        xhr.open('GET', target);
        xhr.onload = () => resolve(`status ${xhr.status}`);
        xhr.onerror = () => resolve('error');
        xhr.send();
      }), missing), 'error');
      await until('the stream log line', () => logLines(data).some((l) =>
        /\[ERROR\]\[norva::handler::logger\] 自定义协议读取文件失败,报错信息.+/.test(l)));
      // No tray host here: said in the log, and the program goes on.
      assert.ok(logLines(data).some((l) => l.endsWith('系统没有托盘，未创建托盘图标')));

      // Still running a while later, its pages painted (and the harness can take screenshots).
      await login.evaluate(() => { document.body.style.background = '#123456'; });
      const png = await login.screenshot({ type: 'png' });
      assert.deepEqual([...png.subarray(1, 4)], [...Buffer.from('PNG')]);
      await sleep(3000);
      assert.equal(norva.proc.child.exitCode, null);
      assert.equal(norva.proc.child.signalCode, null);
    });
  }

  test('with a signed-in user the main window is shown and the login window is gone', async () => {
    const data = dataDir();
    withUser(data);
    const norva = await launch(['--data-dir', data, '--web-root', testWebRoot]);
    const main = await norva.page('main');
    assert.equal(await main.evaluate(() => document.visibilityState), 'visible');
    await until('the login page to close', async () => {
      const pages = await norva.browser.pages();
      return !pages.some((p) => p.url().endsWith('#/login'));
    });
    assert.match(norva.proc.out.stdout, /-----language:EN\n-----lang:English\n/);
    assert.ok(logLines(data).some((l) => l.endsWith('用户已登录，打开启动界面')));
  });

  test('skip_login is consumed by the start: saved as false, the account decides the window', async () => {
    for (const [userInfo, shown] of [[account, 'main'], [null, 'loginScreen']]) {
      const data = dataDir();
      withUser(data, { language: 'CN', skip_login: true, user_info: userInfo, theme: 'dark' });
      const norva = await launch(['--data-dir', data, '--web-root', testWebRoot]);
      const page = await norva.page(shown);
      assert.equal(await page.evaluate(() => document.visibilityState), 'visible');
      const saved = JSON.parse(readFileSync(settingsFile(data), 'utf8'));
      assert.deepEqual([saved.language, saved.theme, saved.skip_login], ['CN', 'dark', false]);
      assert.equal(saved.user_info?.id, userInfo?.id);
      if (userInfo) assert.notEqual(saved.user_info.token, userInfo.token, 'the token is kept protected');
      await norva.stop();
    }
  });

  test('a data folder that cannot hold temp stops the start with exit code 1', async () => {
    const blocker = join(dataDir(), 'file');
    writeFileSync(blocker, '');
    const norva = run(norvaPath, ['--data-dir', blocker, '--web-root', testWebRoot], webViewEnv(await freePort()));
    assert.equal(await norva.exited, 1);
    assert.match(norva.out.stderr, /创建temp文件夹失败/);
  });

  test('a second start exits at once and the first instance brings main forward', async () => {
    const data = dataDir();
    withUser(data);
    const first = await launch(['--data-dir', data, '--web-root', testWebRoot]);
    await first.page('main');
    const t0 = Date.now();
    const second = run(norvaPath, ['--data-dir', data, '--web-root', testWebRoot], webViewEnv(await freePort()));
    assert.equal(await second.exited, 0);
    assert.ok(Date.now() - t0 < 5000, 'the second start ends at once');
    await until('the first instance to answer', () => first.proc.out.stdout.includes('已有实例在运行，聚焦到主窗口'));

    // Two starts at the same moment: one of them runs, the other hands over and ends.
    const data2 = dataDir();
    const pair = [0, 1].map(async () => run(norvaPath, ['--data-dir', data2, '--web-root', testWebRoot], webViewEnv(await freePort())));
    const [a, b] = await Promise.all(pair);
    const firstEnded = await Promise.race([a.exited.then(() => a), b.exited.then(() => b)]);
    assert.equal(firstEnded.child.exitCode, 0);
    const survivor = firstEnded === a ? b : a;
    await sleep(1000);
    assert.equal(survivor.child.exitCode, null, 'the other one runs');
    survivor.child.kill('SIGTERM');
    await survivor.exited;

    // Another data folder is another instance.
    const other = await launch(['--data-dir', dataDir(), '--web-root', testWebRoot]);
    await other.page('loginScreen');
  });

  test('ids of existing rows survive a second start', async () => {
    const data = dataDir();
    const norva = await launch(['--data-dir', data, '--web-root', testWebRoot]);
    await norva.page('loginScreen');
    await norva.stop();
    execFileSync('sqlite3', [join(data, 'norva.db'),
      "INSERT INTO pos_info (id, row_id, flight_id) VALUES (41, 'r1', 'f1'), (97, 'r2', 'f1');"]);
    // The rows belong to a stored copy the user has yet to continue (rows of no such flight are
    // removed at start as left over).
    const flights = join(data, 'userData', 'flights');
    mkdirSync(flights, { recursive: true });
    writeFileSync(join(flights, 'f1.json'), JSON.stringify({
      id: 'f1', label: 'f1', size: 0, path: join(data, 'f1'), area: 12.5, rectangle: [], poly: [], tabModuleType: 1,
      cameraMode: 3, createTime: 1714953600000, dateTime: '10:11', photoNumber: 0, filterPhotos: null, posRecord: null,
      photos: [], usbDisk: [], rawPhotos: [], puzzle: null, copyState: 1, sn: 'SN-1', model: 'M', drone: null,
    }));
    const again = await launch(['--data-dir', data, '--web-root', testWebRoot]);
    await again.page('loginScreen');
    const rows = execFileSync('sqlite3', [join(data, 'norva.db'), 'SELECT id, row_id FROM pos_info ORDER BY id;'], { encoding: 'utf8' });
    assert.equal(rows, '41|r1\n97|r2\n');
    assert.deepEqual(readdirSync(data).filter((n) => !n.startsWith('norva.db')).sort(), ['logs', 'temp', 'userData']);
    assert.match(readFileSync(join(flights, 'f1.json'), 'utf8'), /"copyState":\s*1/);
  });
});
