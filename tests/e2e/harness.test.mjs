// The harness itself: a start that fails stops everything the program had started and says why, so
// that no test can hang on a leftover child. Each program runs with a mark in its environment, which
// its children inherit; after the failure no live process may carry it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import { cleanup, freePort, norvaPath, start, tempDir, testWebRoot, until } from './lib/harness.mjs';

// The live processes (zombies left out) whose environment holds the mark.
function marked(mark) {
  const found = [];
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      if (stat.slice(stat.lastIndexOf(')') + 2).startsWith('Z')) continue;
      if (readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0').includes(`NORVA_E2E_MARK=${mark}`)) {
        found.push(`${pid} ${readFileSync(`/proc/${pid}/cmdline`, 'latin1').replaceAll('\0', ' ').trim()}`);
      }
    } catch {
      // The process ended while it was looked at.
    }
  }
  return found;
}

const answers = async (port) => fetch(`http://127.0.0.1:${port}/json/version`).then((r) => r.ok, () => false);

// Each case: the program, how its start fails, what the failure must say, and the processes it had
// started by then (the start is given up only once they are there).
const cases = [
  {
    name: 'a program that never opens its port, with a child of its own: the bound fires',
    program: '/bin/sh',
    args: () => ['-c', 'sleep 600 & sleep 600'],
    startTimeoutMs: 10000,
    reason: /timed out waiting for the DevTools port of \/bin\/sh \(10000 ms\)/,
    running: 2,
  },
  {
    name: 'a program that ends at once: its exit code and output are told',
    program: '/bin/sh',
    args: () => ['-c', 'echo "no display here" >&2; exit 3'],
    reason: /ended before its DevTools port answered \(it ended: 3\)[^]*no display here/,
    running: 0,
  },
  {
    // norva with its web view up, listening on another port than the one the harness asks: the start
    // is given up once that other port answers, so its web engine's processes are all there.
    name: 'norva with its web engine running: the start given up',
    program: norvaPath,
    args: (data) => ['--data-dir', data, '--web-root', testWebRoot],
    elsewhere: true,
    reason: /the start was given up: its web view is up elsewhere/,
    running: 2,
  },
];

for (const c of cases) {
  test(`a failed start stops everything it started: ${c.name}`, async () => {
    const mark = randomUUID();
    const data = tempDir('norva-e2e-harness-');
    const env = { NORVA_E2E_MARK: mark };
    const elsewhere = await freePort();
    if (c.elsewhere) env.QTWEBENGINE_REMOTE_DEBUGGING = `127.0.0.1:${elsewhere}`;
    const giveUp = new AbortController();
    let most = 0;
    let watching = true;
    // Counts the marked processes while the start goes on; for norva, gives the start up once its
    // web view answers on the other port.
    const watch = (async () => {
      while (watching) {
        most = Math.max(most, marked(mark).length);
        if (c.elsewhere && !giveUp.signal.aborted && await answers(elsewhere)) {
          most = Math.max(most, marked(mark).length);
          giveUp.abort(new Error('its web view is up elsewhere'));
        }
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    })();
    try {
      const failure = await start(c.program, c.args(data), {
        env, startTimeoutMs: c.startTimeoutMs, signal: giveUp.signal,
      }).then(async (s) => { await s.stop(); return null; }, (e) => e);
      watching = false;
      await watch;
      assert.ok(failure, 'the start succeeded');
      assert.match(failure.message, c.reason);
      assert.ok(most >= c.running, `only ${most} processes seen while it started`);
      // Killed processes leave the process table once their parents have collected them.
      await until('no marked process left', () => marked(mark).length === 0, 10000).catch(() => {
        assert.deepEqual(marked(mark), [], 'processes left running after the failed start');
      });
    } finally {
      watching = false;
      cleanup(data);
    }
  });
}
