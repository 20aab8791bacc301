// The real norva with its embedded front end (no web root on disk): plugin operations from the pages
// (events to every window, window operations, the file dialog's test hook), pages of other origins,
// and a page that keeps working whatever it asks of the web view (new windows, about: addresses,
// calls that are no JSON).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { cleanup, norvaPath, probeForeignFrames, sleep, start, startForeignServer, tempDir, until } from './lib/harness.mjs';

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
    // The system's URL opener, replaced by one that records what it was asked to open.
    writeFileSync(join(data, 'xdg-open'), `#!/bin/sh\necho "$1" >> "${join(data, 'opened')}"\n`);
    chmodSync(join(data, 'xdg-open'), 0o755);
    const env = { NORVA_TEST_DIALOG_ANSWERS: answers, NORVA_WEB_ROOT: '', PATH: `${data}:${process.env.PATH}` };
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

  // The main window was closed above: the login window's page serves.
  test('window.open makes no window: web links go to the system, the page keeps working', async () => {
    await login.evaluate(() => { window.kept = 'state of the page'; });
    const opened = await login.evaluate(() => ['https://example.com/help', 'about:blank', 'app://norva/#/login', '']
      .map((url) => window.open(url)));
    assert.deepEqual(opened, [null, null, null, null]);
    const openedFile = join(data, 'opened');
    await until('the system opener', () => existsSync(openedFile));
    await sleep(500);
    assert.equal(readFileSync(openedFile, 'utf8'), 'https://example.com/help\n');
    assert.equal(await login.evaluate(() => norva.invoke('plugin:window|get_all_windows', {}).then(() => window.kept)),
      'state of the page');
  });

  test('about:blank and about:srcdoc are refused: the page stays, with its state and its bridge', async () => {
    const url = login.url();
    for (const target of ['about:blank', 'about:srcdoc', 'about:blank#top']) {
      await login.evaluate((t) => { window.kept = t; location.href = t; }, target);
      await sleep(700);
      assert.equal(login.url(), url, target);
      assert.equal(await login.evaluate(() => window.kept), target);
      assert.equal(await login.evaluate(() => norva.invoke('add_log', { level: 'info', data: 'still here' })), null);
    }
  });

  test('every call is answered: arguments that are no JSON, or nest deeper than 128', async () => {
    const raw = (name, text) => login.evaluate((n, t) => norva.invokeRaw(n, t).then((r) => `ok ${r}`, (e) => `failed ${e}`), name, text);
    const deep = '['.repeat(200) + ']'.repeat(200);
    const cases = [
      ['add_log', '{"level":"info","data":', 'failed "invalid args for command `add_log`: EOF while parsing a value at line 1 column 23"'],
      ['get_interrupt_flight', 'garbage', 'failed "invalid args for command `get_interrupt_flight`: expected value at line 1 column 1"'],
      ['get_interrupt_flight', deep, 'failed "invalid args for command `get_interrupt_flight`: recursion limit exceeded at line 1 column 128"'],
      ['plugin:window|get_all_windows', '{} {}', 'failed "invalid args for command `plugin:window|get_all_windows`: trailing characters at line 1 column 4"'],
      ['get_interrupt_flight', '[' .repeat(127) + ']'.repeat(127), 'ok []'],
    ];
    for (const [name, text, answer] of cases) assert.equal(await raw(name, text), answer, `${name} ${text.slice(0, 20)}`);
  });

  test('a page of another origin holding the bridge is refused every command, with an answer', async () => {
    // A front end that cannot be loaded: the window shows the web view's error page, whose scripts
    // still get the bridge's shim.
    const empty = join(data, 'empty-web-root');
    mkdirSync(empty);
    const broken = await start(norvaPath, ['--data-dir', join(data, 'broken')], { env: { NORVA_WEB_ROOT: empty } });
    try {
      const page = await broken.page('loginScreen');
      assert.notEqual(await page.evaluate(() => location.origin), 'app://norva');
      for (const [name, args] of [['add_log', { level: 'info', data: 'from the error page' }], ['get_local_flight', {}],
        ['plugin:window|get_all_windows', {}]]) {
        const answer = await page.evaluate((n, a) => norva.invoke(n, a).then((r) => `ok ${JSON.stringify(r)}`, (e) => `failed ${e}`), name, args);
        assert.equal(answer, `failed Command ${name} not allowed by ACL`);
      }
      assert.doesNotMatch(readFileSync(join(data, 'broken', 'logs', 'norva.log'), 'utf8'), /from the error page/);
    } finally {
      await broken.stop();
    }
  });
});
