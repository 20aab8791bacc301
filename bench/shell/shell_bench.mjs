// Shell benchmarks, run by hand (bench/shell/run): 
//   1. 1,000 small commands from a page through the bridge and back, one after the other: median
//      and 99th percentile, against the bridge test host (the bridge alone) and the real norva
//      (add_log at level debug, a synchronous command of the real table that writes nothing);
//   2. time from process start to the first window shown (the log line of showing it), norva with
//      a new data folder each run.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  bridgeHostPath, cleanup, freePort, norvaPath, run, start, tempDir, testWebRoot, until, webViewEnv,
} from '../../tests/e2e/lib/harness.mjs';

const CALLS = 1000;

function quantile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

async function roundTrips(page, command, argsText) {
  const times = await page.evaluate(async (command, argsText, calls) => {
    for (let i = 0; i < 50; ++i) await norva.invokeRaw(command, argsText);  // warm-up
    const times = [];
    for (let i = 0; i < calls; ++i) {
      const t0 = performance.now();
      await norva.invokeRaw(command, argsText);
      times.push(performance.now() - t0);
    }
    return times;
  }, command, argsText, CALLS);
  times.sort((a, b) => a - b);
  return { median: quantile(times, 0.5), p99: quantile(times, 0.99) };
}

function report(what, { median, p99 }) {
  console.log(`${what}: ${CALLS} calls, median ${median.toFixed(3)} ms, p99 ${p99.toFixed(3)} ms`);
}

async function bridgeFigures() {
  const host = await start(bridgeHostPath, ['--web-root', testWebRoot]);
  report('bridge (test host, echo)', await roundTrips(await host.page('main'), 'echo', '{"a":1}'));
  await host.stop();

  const data = tempDir('norva-bench-');
  const norva = await start(norvaPath, ['--data-dir', data, '--web-root', testWebRoot]);
  report('norva (add_log at level debug)', await roundTrips(await norva.page('loginScreen'), 'add_log', '{"level":"debug","data":"x"}'));
  await norva.stop();
  cleanup(data);
}

async function startupFigures(runs = 7) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const data = tempDir('norva-bench-start-');
    const log = join(data, 'logs', 'norva.log');
    const t0 = process.hrtime.bigint();
    const norva = run(norvaPath, ['--data-dir', data, '--web-root', testWebRoot], webViewEnv(await freePort()));
    await until('the first window', () => existsSync(log) && readFileSync(log, 'utf8').includes('打开用户登录界面'), 20000);
    times.push(Number(process.hrtime.bigint() - t0) / 1e6);
    norva.child.kill('SIGTERM');
    await norva.exited;
    cleanup(data);
  }
  times.sort((a, b) => a - b);
  console.log(`start to first window shown: ${runs} runs, median ${quantile(times, 0.5).toFixed(0)} ms, ` +
    `min ${times[0].toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms`);
}

await bridgeFigures();
await startupFigures();
