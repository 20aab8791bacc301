// Starts a program of the shell (norva or the bridge test host) with the web view's DevTools port
// on loopback, connects puppeteer-core to it and finds the pages of its windows.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import http from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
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

export async function until(what, check, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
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

// Runs `program` and collects its output; `exited` resolves with the exit code.
export function run(program, args, env) {
  const child = spawn(program, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const out = { stdout: '', stderr: '' };
  child.stdout.on('data', (d) => { out.stdout += d; });
  child.stderr.on('data', (d) => { out.stderr += d; });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve(code ?? signal)));
  return { child, out, exited };
}

// Starts the program and connects to its web view. `started.page(label)` finds a window's page by
// its label once the bridge there is up.
export async function start(program, args, { env = {} } = {}) {
  const port = await freePort();
  const proc = run(program, args, webViewEnv(port, env));
  const browserURL = `http://127.0.0.1:${port}`;
  let exitedEarly = false;
  proc.exited.then(() => { exitedEarly = true; });
  await until('the DevTools port', async () => {
    if (exitedEarly) throw new Error(`program ended early: ${proc.out.stderr}`);
    try {
      const response = await fetch(`${browserURL}/json/version`);
      return response.ok;
    } catch {
      return false;
    }
  });
  const browser = await puppeteer.connect({ browserURL, defaultViewport: null });
  // A window's page by its label, whatever route it shows (the main window's guard may already have
  // sent it to the login form).
  async function page(label) {
    return until(`the page of ${label}`, async () => {
      // Pages still being set up can make pages() throw; they are looked at again on the next turn.
      const pages = await browser.pages().catch(() => []);
      for (const p of pages) {
        const ready = await p.evaluate(() => window.norva?.ready).catch(() => null);
        if (ready === label) return p;
      }
      return null;
    }, 30000);
  }
  async function stop() {
    browser.disconnect();
    if (proc.child.exitCode === null && proc.child.signalCode === null) proc.child.kill('SIGTERM');
    return proc.exited;
  }
  return { proc, browser, page, stop, port };
}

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
// optionally a data: page) and returns what they reported ("<name>:<saw the bridge>").
export async function probeForeignFrames(page, port, { withData = false } = {}) {
  return page.evaluate(async (port, withData) => {
    const reports = [];
    window.addEventListener('message', (e) => reports.push(String(e.data)));
    const probe = '<script>parent.postMessage("PLACE:" + (typeof qt !== "undefined" || !!window.norva), "*")<\/script>';
    const frames = [
      { src: `http://127.0.0.1:${port}/` },
      { srcdoc: probe.replace('PLACE', 'sandboxed'), sandbox: 'allow-scripts' },
    ];
    if (withData) frames.push({ src: `data:text/html,${encodeURIComponent(probe.replace('PLACE', 'data'))}` });
    for (const attributes of frames) {
      const frame = document.createElement('iframe');
      for (const [key, value] of Object.entries(attributes)) frame.setAttribute(key, value);
      document.body.appendChild(frame);
    }
    await new Promise((resolve) => setTimeout(resolve, 1500));
    return reports;
  }, port, withData);
}
