// The built front end in the real norva: the login window, the route guard, languages, themes, the
// globe, camera events, and the remote service stand-in. No request may leave loopback: the web
// view and the back end are pointed at a trap proxy.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { cleanup, norvaPath, sleep, start, tempDir, until } from './lib/harness.mjs';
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

// Clicks an element once it has stopped moving: a dialog still zooming in moves its links between
// the moment a click's point is taken and the moment the mouse comes down.
async function clickWhenSettled(page, selector) {
  const box = async () => JSON.stringify(await (await page.waitForSelector(selector, { visible: true })).boundingBox());
  let last = await box();
  await until(`${selector} settled`, async () => {
    await sleep(150);
    const now = await box();
    const settled = now === last;
    last = now;
    return settled;
  });
  await page.click(selector);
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
  const launch = async (data, env = {}) => {
    const norva = await start(norvaPath, ['--data-dir', data, '--web-root', webDist], {
      env: { ...trap.env(), NORVA_SERVICE_BASE: service.base, ...env },
    });
    started.push(norva);
    return norva;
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
    // The settings command and the page's plugin operations answer (every flow below needs them).
    assert.equal(typeof (await login.evaluate(() => norva.invoke('get_software_settings', {}))).language, 'string');
    assert.ok(await login.evaluate(() => norva.invoke('plugin:path|resolve_directory', { directory: 'Temp' })));
    for (const page of [login, main]) assert.deepEqual(await storage(page), [0, 0, '']);
    // The form's links (the router's "Register" and "Forgot password" among them) in the text colour.
    const links = await login.$$eval('[data-form="login"] a', (els) => els.map((e) => [e.textContent.trim(), getComputedStyle(e).color]));
    assert.ok(links.length >= 4, JSON.stringify(links));
    for (const [label, colour] of links) assert.equal(colour, 'rgb(255, 255, 255)', label);
    await screenshot(login, 'login-dark');
  });

  test('skip login opens the main window at /section; languages, themes, globe and camera events', async () => {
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
    // handleUsb: true selects the Camera tab, false marks the camera disconnected (sent from the page,
    // through the event operation that hands page events to every window).
    await main.evaluate(() => norva.emit('handleUsb', true));
    await until('the Camera tab', () => main.$eval('[aria-selected="true"] [data-tab]', (e) => e.dataset.tab).then((v) => v === '0'));
    await main.waitForSelector('[data-pane="camera"][data-connected="true"]');
    await main.evaluate(() => norva.emit('handleUsb', false));
    await main.waitForSelector('[data-pane="camera"][data-connected="false"]');
  });

  test('a token on /login goes to /', async () => {
    const data = dataDir();
    writeSettings(data, { language: 'CN', theme: 'Dark', skip_login: false, user_info: { id: 7, token: 'e2e-token', phone: '13800000000', role: 0 } });
    const norva = await launch(data);
    const main = await norva.page('main');
    await until('the main window at /section', async () => (await hash(main)) === '#/section');
    await main.evaluate(() => { location.hash = '#/login'; });
    await until('the guard sending /login to /section', async () => (await hash(main)) === '#/section');
    await main.waitForSelector('.menu[data-key="user"]');
  });

  test('the login window in the light theme and English, from the settings', async () => {
    const data = dataDir();
    writeSettings(data, { language: 'EN', theme: 'Light', skip_login: false });
    const norva = await launch(data);
    const login = await norva.page('loginScreen');
    await login.waitForSelector('[data-key="skipLogin"]');
    await until('the Light colours', async () => JSON.stringify(await themeColours(login)) === JSON.stringify(THEMES.Light));
    assert.equal(await login.$eval('[data-key="skipLogin"]', (e) => e.textContent.trim()), 'Skip login and use directly');
    await screenshot(login, 'login-light');
    // "I have read and agree to the Privacy Policy" on one line, on the login and the register form.
    const oneLine = (form) => login.$eval(`[data-form="${form}"] .policy`, (line) => {
      const [box, link] = [line.querySelector('.ant-checkbox-wrapper'), line.querySelector('a')].map((e) => e.getBoundingClientRect());
      return `${line.textContent.trim()}: ${Math.abs(box.top + box.height / 2 - (link.top + link.height / 2)) < 4 && link.height < 30 && box.height < 30}`;
    });
    assert.equal(await oneLine('login'), 'I have read and agree to thePrivacy Policy: true');
    await login.click('[data-form="login"] .links a[href$="/register"]');
    await login.waitForSelector('[data-form="register"] [data-field="category"]');
    assert.equal(await oneLine('register'), 'I have read and agree to thePrivacy Policy: true');
    // The industry choice is labelled and offers the industries by name.
    assert.equal(await login.$eval('[data-form="register"] label.category', (e) => e.firstChild.textContent.trim()), 'Industry');
    assert.equal(await login.$eval('[data-form="register"] [data-field="category"]', (e) => e.textContent.trim()), 'Surveying and GIS');
    await screenshot(login, 'register-light');
  });

  test('login against the stand-in: Accept-Language, the user record kept, then Bearer on requests', async () => {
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

    // The next request carries the account's token: "send code" in the main window's login dialog
    // once the login window has closed.
    const page = await norva.page('main');
    await until('the main window after login', async () => (await hash(page)) === '#/section', 30000);
    const saved = await page.evaluate(() => norva.invoke('get_software_settings', {}));
    assert.match(saved.user_config.user_info.token, /^[0-9a-f]{32}$/);
    await page.evaluate(() => norva.emit('login'));
    await page.waitForSelector('.ant-modal [data-form="login"]', { visible: true });
    // Clicks during the dialog's opening animation can miss their target.
    await until('the login dialog opened', () => page.$eval('.ant-modal', (e) => !/zoom/.test(e.className)));
    const scope = '.ant-modal ';
    await page.click(`${scope}.links a`);
    await page.click(`${scope}[data-field="userLogin"]`, { clickCount: 3 });
    await page.type(`${scope}[data-field="userLogin"]`, 'a+b&c@example.cn');
    await page.click(`${scope}[data-key="sendCode"]`);
    const verify = await until('the verification request', async () =>
      (await service.requests()).find((r) => r.path === '/api/verify'), 10000);
    assert.match(verify.headers.authorization, /^Bearer [0-9a-f]{32}$/);
    assert.equal(verify.headers['accept-language'], 'CN');
    assert.equal(verify.query.content, 'a+b&c@example.cn');
  });

  // The main window of a fresh norva, the login skipped.
  async function mainWindow(data, env) {
    const norva = await launch(data, env);
    const login = await norva.page('loginScreen');
    await login.waitForSelector('[data-key="skipLogin"]');
    await login.click('[data-key="skipLogin"]');
    const main = await norva.page('main');
    await until('the main window at /section', async () => (await hash(main)) === '#/section');
    await main.waitForSelector('.menu[data-key="help"]');
    return main;
  }

  test('Help Manual and the privacy policy open the shipped documents; About shows the build time', async () => {
    const data = dataDir();
    writeSettings(data, { language: 'EN', theme: 'Dark', skip_login: false });
    const record = join(data, 'opened.jsonl');
    const main = await mainWindow(data, { NORVA_OPENER_RECORD: record });
    const opened = () => (existsSync(record) ? readFileSync(record, 'utf8').trim().split('\n').map((l) => JSON.parse(l).argument) : []);

    await clickEntry(main, 'help', 'tutorial');
    await until('the help manual handed to the opener', async () => opened().length === 1);
    const resources = join(dirname(norvaPath), 'resources');
    assert.deepEqual(opened(), [join(resources, 'help', 'Help-EN.pdf')]);

    await clickEntry(main, 'help', 'about');
    await main.waitForSelector('[data-dialog="about"] [data-key="buildTime"]', { visible: true });
    await clickWhenSettled(main, '[data-dialog="about"] [data-key="policyLink"]');
    await until('the policy handed to the opener', async () => opened().length === 2);
    assert.equal(opened()[1], join(resources, 'config', 'Policy-EN.pdf'));
    for (const file of opened()) assert.equal(readFileSync(file).subarray(0, 5).toString(), '%PDF-', file);

    // The build time is the time of this front end's build (its page was written by that build).
    const shown = await main.$eval('[data-dialog="about"] [data-key="buildTime"]', (e) => e.textContent.trim());
    const m = /^(\d{4})\/(\d{1,2})\/(\d{1,2}) (\d{2}):(\d{2}):(\d{2})$/.exec(shown);
    assert.ok(m, `build time "${shown}"`);
    const built = new Date(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +m[6]);
    const page = statSync(join(webDist, 'index.html')).mtime;
    assert.ok(Math.abs(page - built) < 10 * 60 * 1000, `build time ${shown}, page written ${page.toString()}`);
    await screenshot(main, 'about');
  });

  test('a document that cannot be opened is said on screen, in either language', async () => {
    const data = dataDir();
    writeSettings(data, { language: 'CN', theme: 'Dark', skip_login: false });
    const main = await mainWindow(data, { NORVA_OPENER_RECORD: join(data, 'no-such-folder', 'opened.jsonl') });
    const messages = () => main.$$eval('.ant-message-notice', (els) => els.map((e) => e.textContent.trim()));
    await clickEntry(main, 'help', 'tutorial');
    // One message in the page's language naming the document; the opener's own failure goes to the log.
    await until('the failure said', async () => (await messages()).some((t) => t.startsWith('无法打开帮助手册') && /help\/Help-CN\.pdf/.test(t)));
    await until('the opener failure logged', () => readFileSync(join(data, 'logs', 'norva.log'), 'utf8').includes('启动explorer失败'));
    await screenshot(main, 'help-failed');
  });
});
