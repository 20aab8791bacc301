// The built front end in the real norva: the login window, the route guard, languages, themes, the
// globe, camera events, and the remote service stand-in. No request may leave loopback: the web
// view and the back end are pointed at a trap proxy.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { cleanup, norvaPath, start, tempDir, until } from './lib/harness.mjs';
import { startTrap } from './lib/trap.mjs';
import { startRemoteService } from './lib/remote_service.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const webDist = process.env.NORVA_WEB_DIST ?? join(here, '..', '..', 'web', 'dist');
const shotDir = join(process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin'), '..', 'e2e-screenshots');

const THEMES = {
  Dark: { '--bg-color': '#111111', '--card-color': '#363636', '--text-color': '#ffffff', '--active-color': '#00173d' },
  Light: { '--bg-color': '#f1f2f3', '--card-color': '#ececec', '--text-color': '#111111', '--active-color': '#ffffff' },
};

const hash = (page) => page.evaluate(() => location.hash);
const storage = (page) => page.evaluate(() => [localStorage.length, sessionStorage.length, document.cookie]);
const themeColours = (page) => page.evaluate((names) => {
  const style = getComputedStyle(document.documentElement);
  return Object.fromEntries(names.map((n) => [n, style.getPropertyValue(n).trim()]));
}, Object.keys(THEMES.Dark));

async function menuTexts(page) {
  return page.$$eval('.menu[data-key] > .menu-title', (els) => els.map((e) => e.textContent.trim()));
}

async function clickEntry(page, menu, entry) {
  await page.click(`.menu[data-key="${menu}"] > .menu-title`);
  await page.waitForSelector(`.menu[data-key="${menu}"] [data-key="${entry}"]`);
  await page.click(`.menu[data-key="${menu}"] [data-key="${entry}"]`);
}

function writeSettings(dataDir, userConfig) {
  mkdirSync(join(dataDir, 'userData', 'settings'), { recursive: true });
  writeFileSync(join(dataDir, 'userData', 'settings', 'settings.json'), JSON.stringify(userConfig));
}

async function screenshot(page, name) {
  mkdirSync(shotDir, { recursive: true });
  const path = join(shotDir, `${name}.png`);
  await page.screenshot({ path, type: 'png' });
  return path;
}

// Counts the distinct colours of a frame of the globe, copied right after it was drawn.
const globeColours = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const globe = window.__norvaGlobe;
  if (!globe) return reject(new Error('no globe'));
  const scene = globe.viewer.scene;
  const stop = scene.postRender.addEventListener(() => {
    stop();
    const source = scene.canvas;
    const copy = document.createElement('canvas');
    copy.width = 64;
    copy.height = 64;
    const ctx = copy.getContext('2d');
    ctx.drawImage(source, 0, 0, 64, 64);
    const data = ctx.getImageData(0, 0, 64, 64).data;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4) seen.add(`${data[i] >> 3},${data[i + 1] >> 3},${data[i + 2] >> 3}`);
    resolve(seen.size);
  });
  scene.requestRender();
}));

describe('front end', () => {
  let trap;
  let service;
  const dirs = [];
  const started = [];
  const dataDir = () => { const d = tempDir('norva-web-e2e-'); dirs.push(d); return d; };
  const launch = async (data) => {
    const norva = await start(norvaPath, ['--data-dir', data, '--web-root', webDist], {
      env: { ...trap.env(), NORVA_SERVICE_BASE: service.base },
    });
    started.push(norva);
    return norva;
  };
  // The settings commands come with the record store; until then the flows that need them are skipped.
  let settingsCommands = null;
  const needSettings = (t) => {
    if (!settingsCommands) t.skip('the settings commands are not available in this build');
    return !settingsCommands;
  };
  // The page's HTTP operations come with the access control; until then the service flows are skipped.
  let pluginOperations = null;
  const needPlugins = (t) => {
    if (!pluginOperations) t.skip('the plugin operations are not available in this build');
    return !pluginOperations;
  };

  before(async () => {
    assert.ok(existsSync(join(webDist, 'index.html')), `no built front end in ${webDist}`);
    trap = await startTrap();
    service = await startRemoteService();
  });

  after(async () => {
    for (const s of started) await s.stop();
    for (const d of dirs) cleanup(d);
    service?.stop();
    await trap?.close();
    assert.deepEqual(trap?.hits ?? [], [], 'requests that would have left the machine');
  });

  test('login window shows the form; without an account the main window goes to /login; no web storage', async () => {
    const norva = await launch(dataDir());
    const login = await norva.page('loginScreen');
    await login.waitForSelector('[data-form="login"]');
    await login.waitForSelector('[data-key="skipLogin"]');
    assert.equal(await hash(login), '#/login');
    const main = await norva.page('main');
    await until('the guard of the main window', async () => (await hash(main)) === '#/login');
    settingsCommands = await login.evaluate(() => norva.invoke('get_software_settings', {}).then(
      () => true, (e) => !String(e).includes('not available in this build')));
    pluginOperations = await login.evaluate(() => norva.invoke('plugin:path|resolve_directory', { directory: 'Temp' })
      .then(() => true, () => false));
    for (const page of [login, main]) assert.deepEqual(await storage(page), [0, 0, '']);
    await screenshot(login, 'login-dark');
  });

  test('skip login opens the main window at /section; languages, themes, globe and camera events', async (t) => {
    if (needSettings(t)) return;
    const norva = await launch(dataDir());
    const login = await norva.page('loginScreen');
    await login.waitForSelector('[data-key="skipLogin"]');
    assert.deepEqual(await storage(login), [0, 0, '']);
    await login.click('[data-key="skipLogin"]');
    const main = await norva.page('main');
    await until('the main window at /section', async () => (await hash(main)) === '#/section'
      && main.evaluate(() => document.visibilityState === 'visible'));
    await main.waitForSelector('.menu[data-key="settings"]');

    // CN -> EN -> CN relabels the menus.
    const cn = await menuTexts(main);
    await clickEntry(main, 'settings', 'EN');
    await until('English menus', async () => (await menuTexts(main)).includes('Settings'));
    assert.notDeepEqual(await menuTexts(main), cn);
    await clickEntry(main, 'settings', 'CN');
    await until('Chinese menus', async () => JSON.stringify(await menuTexts(main)) === JSON.stringify(cn));

    // The globe draws (bundled imagery, no network).
    await until('the globe', () => main.evaluate(() => Boolean(window.__norvaGlobe)), 30000);
    assert.ok((await globeColours(main)) > 8, 'the globe canvas is blank');

    for (const theme of ['Light', 'Dark']) {
      await clickEntry(main, 'settings', theme);
      await until(`the ${theme} colours`, async () => JSON.stringify(await themeColours(main)) === JSON.stringify(THEMES[theme]));
      await screenshot(main, `main-${theme.toLowerCase()}`);
    }

    assert.deepEqual(await storage(main), [0, 0, '']);
    // handleUsb: true selects the Camera tab, false marks the camera disconnected. Sent from the page,
    // so it needs the event operation that hands page events to every window.
    if (!pluginOperations) return;
    await main.evaluate(() => norva.emit('handleUsb', true));
    await until('the Camera tab', () => main.$eval('[aria-selected="true"] [data-tab]', (e) => e.dataset.tab).then((v) => v === '0'));
    await main.waitForSelector('[data-pane="camera"][data-connected="true"]');
    await main.evaluate(() => norva.emit('handleUsb', false));
    await main.waitForSelector('[data-pane="camera"][data-connected="false"]');
  });

  test('a token on /login goes to /', async (t) => {
    if (needSettings(t)) return;
    const data = dataDir();
    writeSettings(data, { language: 'CN', theme: 'Dark', skip_login: false, user_info: { id: 7, token: 'e2e-token', phone: '13800000000', role: 0 } });
    const norva = await launch(data);
    const main = await norva.page('main');
    await until('the main window at /section', async () => (await hash(main)) === '#/section');
    await main.evaluate(() => { location.hash = '#/login'; });
    await until('the guard sending /login to /section', async () => (await hash(main)) === '#/section');
    await main.waitForSelector('.menu[data-key="user"]');
  });

  test('the login window in the light theme and English, from the settings', async (t) => {
    if (needSettings(t)) return;
    const data = dataDir();
    writeSettings(data, { language: 'EN', theme: 'Light', skip_login: false });
    const norva = await launch(data);
    const login = await norva.page('loginScreen');
    await login.waitForSelector('[data-key="skipLogin"]');
    await until('the Light colours', async () => JSON.stringify(await themeColours(login)) === JSON.stringify(THEMES.Light));
    assert.equal(await login.$eval('[data-key="skipLogin"]', (e) => e.textContent.trim()), 'Skip login and use directly');
    await screenshot(login, 'login-light');
  });

  test('login against the stand-in: Accept-Language, the user record kept, then Bearer on requests', async (t) => {
    if (needPlugins(t)) return;
    await service.reset();
    const norva = await launch(dataDir());
    const login = await norva.page('loginScreen');
    assert.equal(await login.evaluate(() => norva.serviceBase), service.base);
    await login.waitForSelector('[data-field="userLogin"]');
    await login.click('.links a');
    await login.type('[data-field="userLogin"]', '13800000000');
    await login.type('[data-field="code"]', '123456');
    await login.click('[data-key="submit"]');
    const loginRequest = await until('the login request', async () =>
      (await service.requests()).find((r) => r.path === '/api/user/login'), 10000);
    assert.equal(loginRequest.headers['accept-language'], 'CN');
    assert.equal(loginRequest.headers.authorization, undefined);
    assert.deepEqual(JSON.parse(loginRequest.body), { userLogin: '13800000000', password: '', code: '123456', loginType: 1, software: 0 });

    // The next request carries the account's token: "send code" (in the main window's login dialog
    // once the login window has closed, else on the same form).
    let page = login;
    let scope = '';
    if (settingsCommands) {
      page = await norva.page('main');
      await until('the main window after login', async () => (await hash(page)) === '#/section', 30000);
      const saved = await page.evaluate(() => norva.invoke('get_software_settings', {}));
      assert.match(saved.user_config.user_info.token, /^[0-9a-f]{32}$/);
      await page.evaluate(() => norva.emit('login'));
      await page.waitForSelector('.ant-modal [data-form="login"]', { visible: true });
      // Clicks during the dialog's opening animation can miss their target.
      await until('the login dialog opened', () => page.$eval('.ant-modal', (e) => !/zoom/.test(e.className)));
      scope = '.ant-modal ';
      await page.click(`${scope}.links a`);
    }
    await page.click(`${scope}[data-field="userLogin"]`, { clickCount: 3 });
    await page.type(`${scope}[data-field="userLogin"]`, 'a+b&c@example.cn');
    await page.click(`${scope}[data-key="sendCode"]`);
    const verify = await until('the verification request', async () =>
      (await service.requests()).find((r) => r.path === '/api/verify'), 10000);
    assert.match(verify.headers.authorization, /^Bearer [0-9a-f]{32}$/);
    assert.equal(verify.headers['accept-language'], 'CN');
    assert.equal(verify.query.content, 'a+b&c@example.cn');
  });
});
