// Starts a program of the shell (norva or the bridge test host) with the web view's DevTools port
// on loopback, connects puppeteer-core to it and finds the pages of its windows.
//
// Every program started here runs in a process group of its own and is stopped with everything it
// started: by stop(), by a start that fails (which then says why), and at the latest once the tests
// of the file have ended, so that no test waits on a leftover child until ctest's timeout.
//
// Bounds are sized for a busy two-processor machine: a bound that fires means the program is broken,
// not slow. Waits are for conditions (until, untilEqual), clicks go to controls that have stopped
// moving (clickWhenStable), and a state the page holds only for a while is recorded as it appears
// (recordTexts) rather than read at one moment.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import http from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { isDeepStrictEqual } from 'node:util';
import { after } from 'node:test';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
export const testWebRoot = join(here, '..', 'web');
export const norvaPath = join(process.env.NORVA_BIN_DIR ?? join(here, '../../../build/default/bin'), 'norva');
export const bridgeHostPath = process.env.NORVA_BRIDGE_HOST ?? join(here, '../../../build/default/tests/e2e/norva_bridge_host');

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

export function tempDir(prefix) {
  return mkdtempSync(join(tmpdir(), prefix));
}

// How long the waits here allow on a busy two-processor machine.
export const bounds = {
  start: 180000, // until the web view's DevTools port answers
  page: 180000, // until a window's page has its bridge up
  condition: 60000, // the default of until()
  stop: 30000, // from SIGTERM until the program has ended, before it is killed
};

// Waits until check() answers something truthy (that answer is returned); check is asked again every
// 50 ms. Past the bound it throws, naming what it waited for.
export async function until(what, check, timeoutMs = bounds.condition) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (${timeoutMs} ms)`);
    await sleep(50);
  }
}

// Waits until read() answers a value deeply equal to `expected`; past the bound it throws with the
// last value read.
export async function untilEqual(what, read, expected, timeoutMs = bounds.condition) {
  let last;
  try {
    await until(what, async () => {
      last = await read();
      return isDeepStrictEqual(last, expected);
    }, timeoutMs);
  } catch (e) {
    throw new Error(`${e.message}: last read ${JSON.stringify(last)}, wanted ${JSON.stringify(expected)}`);
  }
  return last;
}

// The environment the web view needs under Xvfb as root (CI).
export function webViewEnv(port, extra = {}) {
  return {
    ...process.env,
    QTWEBENGINE_DISABLE_SANDBOX: '1',
    QTWEBENGINE_CHROMIUM_FLAGS: '--use-gl=swiftshader --ignore-gpu-blocklist',
    QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
    ...extra,
  };
}

// Programs started by run() that may still be running (their process groups).
const running = new Set();

const hasEnded = (child) => child.exitCode !== null || child.signalCode !== null || child.pid === undefined;

// Kills the process group of `child`: the program and whatever it started that is still there.
function killGroup(child, signal = 'SIGKILL') {
  if (child.pid === undefined) return;
  try {
    process.kill(-child.pid, signal);
  } catch {
    // The group has already gone.
  }
}

// Runs `program` in a process group of its own and collects its output; `exited` resolves with the
// exit code (or the signal that ended it). Whatever is still running of it when the tests of the
// file end is killed then.
export function run(program, args, env) {
  const child = spawn(program, args, { env, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  const out = { stdout: '', stderr: '' };
  child.stdout.on('data', (d) => { out.stdout += d; });
  child.stderr.on('data', (d) => { out.stderr += d; });
  const proc = { child, out };
  running.add(proc);
  proc.exited = new Promise((resolve) => {
    child.on('exit', (code, signal) => resolve(code ?? signal));
    // A program that could not be started at all ends without an exit event.
    child.on('error', (e) => {
      out.stderr += `could not run ${program}: ${e.message}\n`;
      if (child.pid === undefined) resolve('not started');
    });
  });
  return proc;
}

// Ends a program started by run(): SIGTERM, then after `graceMs` SIGKILL; either way what it started
// and left behind goes too. Resolves with its exit code (or the signal that ended it).
export async function stopRun(proc, { graceMs = bounds.stop } = {}) {
  if (!hasEnded(proc.child)) {
    proc.child.kill('SIGTERM');
    let timer;
    const late = new Promise((resolve) => { timer = setTimeout(resolve, graceMs, 'late'); });
    const outcome = await Promise.race([proc.exited, late]);
    clearTimeout(timer);
    if (outcome === 'late') {
      proc.out.stderr += `\n[harness] still running ${graceMs} ms after SIGTERM: killed\n`;
      killGroup(proc.child);
    }
  }
  const code = await proc.exited;
  killGroup(proc.child);
  running.delete(proc);
  return code;
}

const tail = (text, n = 2000) => (text.length > n ? `…${text.slice(-n)}` : text);

// Why a program is not usable: what was waited for, and the end of its output.
function startFailure(program, reason, proc) {
  const ended = hasEnded(proc.child) ? ` (it ended: ${proc.child.exitCode ?? proc.child.signalCode})` : '';
  const error = new Error(`${program}: ${reason}${ended}\n--- stdout\n${tail(proc.out.stdout)}\n--- stderr\n${tail(proc.out.stderr)}`);
  error.pid = proc.child.pid;
  return error;
}

// Starts the program and connects to its web view. `started.page(label)` finds a window's page by
// its label once the bridge there is up. A start that fails stops the program and everything it
// started before it throws, with the reason and the end of the program's output. Aborting `signal`
// fails a start still waiting for the port.
export async function start(program, args, {
  env = {}, startTimeoutMs = bounds.start, pageTimeoutMs = bounds.page, signal,
} = {}) {
  const port = await freePort();
  const proc = run(program, args, webViewEnv(port, env));
  const browserURL = `http://127.0.0.1:${port}`;
  let browser;
  try {
    await until(`the DevTools port of ${program}`, async () => {
      if (hasEnded(proc.child)) throw new Error('it ended before its DevTools port answered');
      if (signal?.aborted) throw new Error(`the start was given up: ${signal.reason?.message ?? signal.reason}`);
      try {
        const response = await fetch(`${browserURL}/json/version`);
        return response.ok;
      } catch {
        return false;
      }
    }, startTimeoutMs);
    browser = await puppeteer.connect({ browserURL, defaultViewport: null });
  } catch (e) {
    await stopRun(proc, { graceMs: 0 });
    throw startFailure(program, e.message, proc);
  }
  // A window's page by its label, whatever route it shows (the main window's guard may already have
  // sent it to the login form).
  async function page(label) {
    return until(`the page of ${label}`, async () => {
      if (hasEnded(proc.child)) throw startFailure(program, `it ended while the page of ${label} was awaited`, proc);
      // Pages still being set up can make pages() throw; they are looked at again on the next turn.
      const pages = await browser.pages().catch(() => []);
      for (const p of pages) {
        const ready = await p.evaluate(() => window.norva?.ready).catch(() => null);
        if (ready === label) {
          // puppeteer's own waits (waitForSelector, …) get the bound of the waits here.
          p.setDefaultTimeout(bounds.condition);
          return p;
        }
      }
      return null;
    }, pageTimeoutMs);
  }
  async function stop() {
    browser.disconnect();
    return stopRun(proc);
  }
  return { proc, browser, page, stop, port };
}

// Whatever a test left running is stopped once the tests of the file have ended; so is every
// program still there when node itself ends.
after(async () => {
  await Promise.all([...running].map((proc) => stopRun(proc)));
});
const killAll = () => {
  for (const proc of running) killGroup(proc.child);
};
process.on('exit', killAll);
for (const [signal, number] of [['SIGTERM', 15], ['SIGINT', 2], ['SIGHUP', 1]]) {
  process.on(signal, () => {
    killAll();
    process.exit(128 + number);
  });
}

// In the page: whether the element that `selector` finds has stopped moving – the same box over
// two animation frames, no animation running on it or on what holds it – and is what a click at
// its centre reaches, in a window that is shown. Answers its centre when it has, else null.
function stableCentre(selector) {
  const element = document.querySelector(selector);
  // A window not shown yet draws no frames and takes no clicks.
  if (!element || document.visibilityState !== 'visible') return null;
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const box = () => {
    const r = element.getBoundingClientRect();
    return [r.x, r.y, r.width, r.height];
  };
  return (async () => {
    const first = box();
    await frame();
    await frame();
    const second = box();
    if (second[2] === 0 || second[3] === 0 || first.some((v, i) => Math.abs(v - second[i]) > 0.5)) return null;
    for (let e = element; e; e = e.parentElement) {
      if (e.getAnimations().some((a) => a.playState === 'running' || a.pending)) return null;
    }
    const x = second[0] + second[2] / 2;
    const y = second[1] + second[3] / 2;
    const hit = document.elementFromPoint(x, y);
    if (!hit || !(hit === element || element.contains(hit))) return null;
    return { x, y };
  })();
}

// Waits until the control that `selector` finds on `page` has stopped moving and nothing covers it
// (a modal still zooming in, a mask still fading), then clicks its centre.
export async function clickWhenStable(page, selector, { timeout = bounds.condition } = {}) {
  const centre = await until(`${selector} shown and still`, () => page.evaluate(stableCentre, selector), timeout);
  await page.mouse.click(centre.x, centre.y);
}

// Records, in the page, every text that elements matching `selector` show from now on (each text
// once, in the order first seen), so that a state the page holds only for a while is not missed.
// recordedTexts(page, name) answers them.
export async function recordTexts(page, name, selector) {
  await page.evaluate((name, selector) => {
    const seen = [];
    window.__recordedTexts = { ...window.__recordedTexts, [name]: seen };
    const look = () => {
      for (const e of document.querySelectorAll(selector)) {
        const text = e.textContent.trim();
        if (!seen.includes(text)) seen.push(text);
      }
    };
    new MutationObserver(look).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
    look();
  }, name, selector);
}

export const recordedTexts = (page, name) => page.evaluate((name) => window.__recordedTexts?.[name] ?? [], name);

export function cleanup(dir) {
  rmSync(dir, { recursive: true, force: true });
}

// A server of pages of another origin: each reports to its parent whether it sees the bridge.
export async function startForeignServer() {
  const server = http.createServer((req, res) => {
    res.setHeader('content-type', 'text/html');
    res.end('<script>parent.postMessage("foreign:" + (typeof qt !== "undefined" || !!window.norva), "*")</script>');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

// Adds frames of other origins to `page` (the foreign server's page, a sandboxed inline page, and
// optionally a data: page) and returns what they reported ("<name>:<saw the bridge>"), once every
// frame has loaded (or a frame refused has had its time) and the sandboxed page, which always runs,
// has reported.
export async function probeForeignFrames(page, port, { withData = false } = {}) {
  return page.evaluate(async (port, withData, bound) => {
    const reports = [];
    window.addEventListener('message', (e) => reports.push(String(e.data)));
    const loads = [];
    const probe = '<script>parent.postMessage("PLACE:" + (typeof qt !== "undefined" || !!window.norva), "*")<\/script>';
    const frames = [
      { src: `http://127.0.0.1:${port}/` },
      { srcdoc: probe.replace('PLACE', 'sandboxed'), sandbox: 'allow-scripts' },
    ];
    if (withData) frames.push({ src: `data:text/html,${encodeURIComponent(probe.replace('PLACE', 'data'))}` });
    for (const attributes of frames) {
      const frame = document.createElement('iframe');
      for (const [key, value] of Object.entries(attributes)) frame.setAttribute(key, value);
      loads.push(new Promise((resolve) => { frame.onload = resolve; frame.onerror = resolve; }));
      document.body.appendChild(frame);
    }
    const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    await Promise.race([Promise.all(loads), pause(bound / 4)]);
    const end = Date.now() + bound;
    while (!reports.some((r) => r.startsWith('sandboxed:')) && Date.now() < end) await pause(50);
    // Messages posted while a frame loaded may come just after its load.
    await pause(500);
    return reports;
  }, port, withData, bounds.condition);
}
