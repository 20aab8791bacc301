// The real norva with its embedded front end (no web root on disk): plugin operations from the pages
// (events to every window, window operations, the file dialog's test hook) and pages of other origins.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { cleanup, norvaPath, probeForeignFrames, start, startForeignServer, tempDir, until } from './lib/harness.mjs';

describe('plugin operations', () => {
  let norva;
  let login;
  let main;
  let data;
  let answers;
  let foreign;

  before(async () => {
    data = tempDir('norva-e2e-plugins-');
    answers = join(data, 'dialog-answers.jsonl');
    writeFileSync(answers, '"/photos/a.JPG"\n["/photos/a.JPG","/photos/b.JPG"]\nnull\n');
    foreign = await startForeignServer();
    const env = { NORVA_TEST_DIALOG_ANSWERS: answers, NORVA_WEB_ROOT: '' };
    norva = await start(norvaPath, ['--data-dir', join(data, 'data')], { env });
    login = await norva.page('loginScreen');
    main = await norva.page('main');
  });

  after(async () => {
    await norva?.stop();
    foreign?.close();
    cleanup(data);
  });

  test('both pages load the front end from the embedded files', async () => {
    for (const page of [login, main]) {
      await until('the page to load', () => page.evaluate(() => document.readyState === 'complete'), 60000);
      // The front end itself, not the page the build embeds when it has none: without an account
      // both windows show the login form.
      await page.waitForSelector('[data-form="login"] [data-key="skipLogin"]', { timeout: 30000 });
      const loaded = await page.evaluate(() => ({
        state: document.readyState,
        origin: location.origin,
        serviceBase: window.norva.serviceBase,
      }));
      assert.equal(loaded.state, 'complete');
      assert.equal(loaded.origin, 'app://norva');
      assert.equal(loaded.serviceBase, 'http://localhost:8992');
    }
  });

  test('an emitted event reaches every window, the sender included, in order', async () => {
    for (const page of [login, main]) {
      await page.evaluate(() => {
        window.pings = [];
        norva.listen('e2e-ping', (e) => window.pings.push(e.payload));
      });
    }
    await login.evaluate(async () => {
      for (let n = 0; n < 5; n += 1) await norva.emit('e2e-ping', { n });
    });
    const expected = [0, 1, 2, 3, 4].map((n) => ({ n }));
    for (const page of [login, main]) {
      await until('the pings', () => page.evaluate(() => window.pings.length === 5));
      assert.deepEqual(await page.evaluate(() => window.pings), expected);
    }
  });

  test('title-bar operations: minimise, maximise and back, close another window by label', async () => {
    const op = (name, args = {}) => login.evaluate((n, a) => norva.invoke(`plugin:window|${n}`, a), name, args);
    assert.deepEqual(await op('get_all_windows'), ['loginScreen', 'main']);

    assert.equal(await op('is_maximized', { label: 'main' }), false);
    await op('toggle_maximize', { label: 'main' });
    assert.equal(await op('is_maximized', { label: 'main' }), true);
    await op('toggle_maximize', { label: 'main' });
    assert.equal(await op('is_maximized', { label: 'main' }), false);

    await op('minimize');
    assert.equal(await op('is_minimized'), true);

    await op('close', { label: 'main' });
    await until('main to close', async () => (await op('get_all_windows')).length === 1);
    assert.deepEqual(await op('get_all_windows'), ['loginScreen']);
    await assert.rejects(op('is_maximized', { label: 'main' }), (e) => e === 'window not found: main');
    // Withheld operations stay refused.
    await assert.rejects(op('destroy'), (e) => e === 'Command plugin:window|destroy not allowed by ACL');
  });

  test('the file dialog answers through the test hook, one answer a call', async () => {
    const open = (args) => login.evaluate((a) => norva.invoke('plugin:dialog|open', a), args);
    assert.equal(await open({ directory: false, multiple: false, filters: [{ name: 'Photos', extensions: ['JPG'] }] }),
      '/photos/a.JPG');
    assert.deepEqual(await open({ directory: false, multiple: true, filters: [] }), ['/photos/a.JPG', '/photos/b.JPG']);
    assert.equal(await open({ directory: true, multiple: false, filters: [] }), null);
    assert.equal(readFileSync(answers, 'utf8'), '');
  });

  test('a page of another origin gets no operation and no command', async () => {
    const port = foreign.address().port;
    const reports = await probeForeignFrames(login, port);
    // The remote frame is refused outright; the sandboxed one (an opaque origin) runs without the bridge.
    assert.ok(reports.includes('sandboxed:false'), `the sandboxed frame ran: ${reports}`);
    for (const report of reports) assert.match(report, /:false$/);
  });
});
