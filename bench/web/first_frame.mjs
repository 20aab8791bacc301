// Front-end benchmarks, run by hand (bench/web/run):
//   1. time from process start to the first globe frame of the main window, norva (skip login set,
//      built front end from --web-root) against Debian's chromium opening the same dist from disk
//      (a page-side stand-in of the bridge answers the settings read); median of RUNS each;
//   2. size of the main bundle without the globe library (decoded bytes).
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import puppeteer from '../../tests/e2e/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js';
import { cleanup, freePort, norvaPath, start, tempDir, until } from '../../tests/e2e/lib/harness.mjs';

const RUNS = Number(process.env.RUNS ?? 5);
const dist = join(process.cwd(), 'web', 'dist');
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function firstFrameEpoch(page) {
  return until('the first globe frame', () => page.evaluate(() => {
    const mark = performance.getEntriesByName('norva-globe-first-frame')[0];
    return mark ? performance.timeOrigin + mark.startTime : null;
  }).catch(() => null), 60000);
}

async function norvaRun() {
  const data = tempDir('norva-bench-web-');
  mkdirSync(join(data, 'userData', 'settings'), { recursive: true });
  writeFileSync(join(data, 'userData', 'settings', 'settings.json'),
    JSON.stringify({ language: 'CN', theme: 'Dark', skip_login: false, user_info: { id: 1, token: 'bench', role: 0 } }));
  const t0 = Date.now();
  const norva = await start(norvaPath, ['--data-dir', data, '--web-root', dist]);
  try {
    const main = await norva.page('main');
    return (await firstFrameEpoch(main)) - t0;
  } finally {
    await norva.stop();
    cleanup(data);
  }
}

// The settings answer the guard needs, from a page-side stand-in of the bridge.
const fakeBridge = () => {
  const settings = { language: 'CN', theme: 'Dark', user_config: { language: 'CN', theme: 'Dark', skip_login: true } };
  const answers = { get_software_settings: settings, get_camera_config: [], get_local_flight: [], read_json: [] };
  window.norva = {
    ready: Promise.resolve('main'),
    invoke: (name) => (name in answers ? Promise.resolve(answers[name]) : Promise.reject(`not here: ${name}`)),
    listen: () => () => undefined,
    emit: () => Promise.resolve(),
    Channel: function Channel() { this.id = 1; },
  };
};

async function chromiumRun() {
  const port = await freePort();
  const profile = tempDir('norva-bench-chromium-');
  const t0 = Date.now();
  const child = spawn(chromiumPath, [
    '--headless', '--no-sandbox', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--allow-file-access-from-files', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    '--window-size=1200,800', `--user-data-dir=${profile}`, `--remote-debugging-port=${port}`, 'about:blank',
  ], { stdio: 'ignore', detached: true });
  try {
    const browser = await until('chromium', async () => puppeteer.connect({ browserURL: `http://127.0.0.1:${port}` }).catch(() => null));
    const [page] = await browser.pages();
    await page.evaluateOnNewDocument(fakeBridge);
    await page.goto(`file://${dist}/index.html#/section`, { waitUntil: 'domcontentloaded', timeout: 120000 });
    const ms = (await firstFrameEpoch(page)) - t0;
    browser.disconnect();
    return ms;
  } finally {
    // The launcher is a script: end the whole group it leads, browser processes included.
    const exited = new Promise((r) => child.once('exit', r));
    process.kill(-child.pid, 'SIGTERM');
    await exited;
    // Chromium's helpers may still write into the profile for a moment.
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

// The main bundle is what index.html loads (its module scripts and preloads); chunks imported on
// demand later (the geoid grid) are counted apart.
function bundleBytes() {
  const assets = join(dist, 'assets');
  const html = readFileSync(join(dist, 'index.html'), 'utf8');
  const loaded = new Set([...html.matchAll(/(?:src|href)="\.\/assets\/([^"]+\.js)"/g)].map((m) => m[1]));
  const sizes = { main: 0, lazy: 0 };
  for (const f of readdirSync(assets).filter((name) => name.endsWith('.js'))) {
    sizes[loaded.has(f) ? 'main' : 'lazy'] += statSync(join(assets, f)).size;
  }
  return sizes;
}

const norvaTimes = [];
const chromiumTimes = [];
// ONLY=chromium measures the browser side alone (norva's main window needs the settings commands).
for (let i = 0; i < RUNS; i++) {
  if (process.env.ONLY !== 'chromium') norvaTimes.push(await norvaRun());
  if (process.env.ONLY !== 'norva') chromiumTimes.push(await chromiumRun());
}
const n = median(norvaTimes);
const c = median(chromiumTimes);
console.log(`start to first globe frame, median of ${RUNS}: norva ${n} ms, chromium ${c} ms, ratio ${(n / c).toFixed(2)}`);
console.log(`  norva runs ${norvaTimes.join(' ')}; chromium runs ${chromiumTimes.join(' ')}`);
const bundle = bundleBytes();
console.log(`main bundle without the globe library: ${bundle.main} bytes decoded (chunks loaded on demand: ${bundle.lazy})`);
