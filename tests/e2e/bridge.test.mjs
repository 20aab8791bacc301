// The bridge between the pages and the program, through the shim, with the bridge test host's
// command table (see host/bridge_host.cpp).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  bridgeHostPath, cleanup, probeForeignFrames, start, startForeignServer, tempDir, testWebRoot, until,
} from './lib/harness.mjs';

describe('bridge', () => {
  let program;
  let login;
  let main;
  let stubs;
  let foreign;

  before(async () => {
    // The system's URL opener, replaced by one that records what it was asked to open.
    stubs = tempDir('norva-e2e-stubs-');
    writeFileSync(join(stubs, 'xdg-open'), `#!/bin/sh\necho "$1" >> "${join(stubs, 'opened')}"\n`);
    chmodSync(join(stubs, 'xdg-open'), 0o755);
    foreign = await startForeignServer();
    program = await start(bridgeHostPath, ['--web-root', testWebRoot], {
      env: { PATH: `${stubs}:${process.env.PATH}` },
    });
    login = await program.page('loginScreen');
    main = await program.page('main');
  });

  after(async () => {
    await program?.stop();
    foreign?.close();
    cleanup(stubs);
  });

  test('argument and reply texts cross unchanged: u64, 1 versus 1.0, key order', async () => {
    const text = '{"z":18446744073709551615,"a":1.0,"m":1,"k":-0.5e3,"s":"é\\u0000\\"","n":null}';
    assert.equal(await main.evaluate((t) => norva.invokeRaw('echo', t), text), text);
    assert.deepEqual(await login.evaluate(() => norva.invoke('echo', { x: [1, 2], y: 'ü' })), { x: [1, 2], y: 'ü' });
  });

  test('failures, names outside the table and byte bodies', async () => {
    assert.equal(await main.evaluate(() => norva.invoke('fail', {}).catch((e) => `rejected: ${e}`)), 'rejected: boom');
    for (const name of ['Echo', 'echo ', 'ech', 'add_log']) {
      const answer = await main.evaluate((n) => norva.invoke(n, {}).catch((e) => `rejected: ${e}`), name);
      assert.equal(answer, `rejected: Command ${name} not found`);
    }
    // A byte body reaches the dispatcher without argument text (echo then replies null).
    assert.equal(await main.evaluate(() => norva.invoke('echo', new Uint8Array([1, 2, 3]))), null);
  });

  test('asynchronous replies come in the order their tasks end', async () => {
    // The tasks end when the page opens their gates: the one called last first, then the first one.
    const order = await main.evaluate(async () => {
      const order = [];
      const replies = [
        norva.invoke('echo_when', { gate: 'late', tag: 'called first' }).then((r) => order.push(r.tag)),
        norva.invoke('echo_when', { gate: 'early', tag: 'called second' }).then((r) => order.push(r.tag)),
        norva.invoke('echo', { tag: 'sync' }).then((r) => order.push(r.tag)),
      ];
      await replies[2];
      await norva.invoke('open_gate', { gate: 'early' });
      await replies[1];
      await norva.invoke('open_gate', { gate: 'late' });
      await Promise.all(replies);
      return order;
    });
    assert.deepEqual(order, ['sync', 'called second', 'called first']);
    // Replies from other threads after a delay, too.
    assert.deepEqual(await main.evaluate(() => norva.invoke('echo_after', { delay: 10, tag: 'x' })), { delay: 10, tag: 'x' });
  });

  test('events reach both windows, in the order they were posted', async () => {
    for (const page of [login, main]) await page.evaluate(() => { window.received = []; window.record('progress'); });
    await main.evaluate(() => norva.invoke('emit_events', { name: 'progress', count: 300 }));
    const expected = Array.from({ length: 300 }, (_, i) => ['progress', String(i)]);
    for (const page of [login, main]) {
      await until('300 events', () => page.evaluate(() => window.received.length >= 300));
      assert.deepEqual(await page.evaluate(() => window.received), expected);
    }
  });

  test('channel messages reach the channel, in order, and only in its window', async () => {
    const messages = await main.evaluate(async () => {
      const got = [];
      window.channelGot = got;
      const channel = new norva.Channel((message) => got.push(message.step));
      await norva.invoke('send_channel', { channel, count: 20 });
      return { id: channel.toJSON() };
    });
    await until('20 channel messages', () => main.evaluate(() => window.channelGot.length >= 20));
    messages.got = await main.evaluate(() => window.channelGot);
    assert.deepEqual(messages.got, Array.from({ length: 20 }, (_, i) => i));
    assert.match(messages.id, /^__CHANNEL__:\d+$/);
    const loginId = await login.evaluate(async () => { const c = new norva.Channel(); await c.ready; return c.toJSON(); });
    assert.notEqual(loginId, messages.id, 'two windows never make the same channel id');
  });

  test('events from a page reach the program', async () => {
    await login.evaluate(() => norva.emit('abort_download', { any: 1 }));
    const events = await login.evaluate(() => norva.invoke('front_events', {}));
    assert.deepEqual(events.at(-1), { event: 'abort_download', payload: '{"any":1}' });
  });

  test('malformed transport messages are dropped, calls without JSON are answered, the bridge stays ready', async () => {
    const answer = await main.evaluate(async () => {
      qt.webChannelTransport.send('not json at all');
      qt.webChannelTransport.send('{"type":6,"object":"norva","method":"invoke","args":[]}');
      const malformed = await norva.invokeRaw('echo', '{"unclosed":').catch((e) => `failed ${e}`);
      return [malformed, await norva.invokeRaw('echo', '[1]')];
    });
    assert.deepEqual(answer, ['failed "invalid args for command `echo`: EOF while parsing a value at line 1 column 12"', '[1]']);
  });

  test('a page of another origin gets no bridge', async () => {
    const port = foreign.address().port;
    const reports = await probeForeignFrames(login, port, { withData: true });
    // Frames of other origins are either not loaded at all or load without the bridge.
    for (const report of reports) assert.match(report, /:false$/);
    assert.ok(reports.includes("sandboxed:false"), `the sandboxed frame ran: ${reports}`);

    // The window itself never leaves the program's origin: web addresses go to the system's opener.
    await login.evaluate((port) => { location.href = `http://127.0.0.1:${port}/elsewhere`; }, port);
    const opened = join(stubs, 'opened');
    await until('the system opener', () => existsSync(opened));
    assert.equal(readFileSync(opened, 'utf8').trim(), `http://127.0.0.1:${port}/elsewhere`);
    assert.equal(login.url(), 'app://norva/#/login');
    assert.equal(await login.evaluate(() => norva.invoke('echo', [2])).then((r) => r[0]), 2);
  });
});
