// The route planner's page in the real norva, as the route tests drive it: one program session a
// test file, started on records, the camera workbook, Settings.toml, areas and a tile set made by a
// fixture script, over a terrain of a known linear function.
import { after, before } from 'node:test';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { cleanup, norvaPath, sleep, start, tempDir, until } from './harness.mjs';
import { startTrap } from './trap.mjs';

const here = join(dirname(fileURLToPath(import.meta.url)), '..');
const shotDir = join(process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin'), '..', 'e2e-screenshots');

// The terrain every test flies over: metres above the ellipsoid, linear in longitude and latitude
// (so that sampling between the height-map posts is exact).
const GROUND = { base: 200, perLon: 40000, perLat: 20000 };
export const ground = (lon, lat) => GROUND.base + GROUND.perLon * (lon - 110) + GROUND.perLat * (lat - 30);

// Initial great-circle bearing from a to b, degrees (-180, 180].
export function bearing([lon1, lat1], [lon2, lat2]) {
  const r = Math.PI / 180;
  const y = Math.sin((lon2 - lon1) * r) * Math.cos(lat2 * r);
  const x = Math.cos(lat1 * r) * Math.sin(lat2 * r) - Math.sin(lat1 * r) * Math.cos(lat2 * r) * Math.cos((lon2 - lon1) * r);
  return Math.atan2(y, x) / r;
}
export const angleGap = (a, b) => Math.abs(((a - b + 540) % 360) - 180);

// The route document inside an exported KMZ.
export const kml = (file) => execFileSync('/usr/bin/python3', ['-c',
  'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("wpmz/template.kml").decode())', file]).toString();


// Registers the file's before and after hooks (call it inside its describe) and gives the page's
// helpers; `main`, `fx` (the fixture folder), `dir` (the test's scratch folder) and `expected` (what the
// fixture script says of its records) once started.
export function routePage() {
  let dir, fx, trap, norva, main, answers, expected;
  const waylines = () => join(fx, 'data', 'userData', 'waylines');
  const stored = (id) => JSON.parse(readFileSync(join(waylines(), `${id}.json`), 'utf8'));
  const answer = (...values) => writeFileSync(answers, values.map((v) => JSON.stringify(v)).join('\n') + '\n');
  const editor = '[data-key="waylineEditor"]';
  const editorState = () => main.$eval(editor, (e) => [e.dataset.state, e.getAttribute('aria-busy')]).catch(() => [null, null]);
  const idle = (state) => until(`the editor ${state} and idle`, async () => {
    const [s, busy] = await editorState();
    return s === state && busy === 'false';
  }, 60000).catch(async (e) => { throw new Error(`${e.message}: it is ${(await editorState()).join(', busy ')}; ${(await messages()).join(' | ')}`); });
  const messages = () => main.$$eval('.ant-message-notice-content', (els) => els.map((e) => e.textContent.trim()));
  const messageShown = (text) => until(`the message "${text}"`, async () => (await messages()).some((m) => m.includes(text)), 20000);
  const clearMessages = () => main.evaluate(() => document.querySelectorAll('.ant-message-notice').forEach((e) => e.remove()));

  async function shot(name) {
    mkdirSync(shotDir, { recursive: true });
    await main.screenshot({ path: join(shotDir, `route-${name}.png`), type: 'png' });
  }

  const setParam = (key, value) => main.$eval(`[data-param="${key}"]`, (input, value) => {
    input.value = String(value);
    input.dispatchEvent(new Event('input'));
    input.dispatchEvent(new Event('change'));
  }, value);

  // Picks an entry of the Settings menu (a language or a theme).
  async function setting(entry) {
    await main.click('.menu[data-key="settings"] > .menu-title');
    await main.waitForSelector(`.menu[data-key="settings"] [data-key="${entry}"]`);
    await main.click(`.menu[data-key="settings"] [data-key="${entry}"]`);
  }

  async function toList() {
    await clearMessages(); // long messages lie over the side bar's buttons
    await main.evaluate(() => { location.hash = '#/section'; });
    await main.waitForSelector('[data-tab="3"]');
    await main.click('[data-tab="3"]');
    await main.waitForSelector('[data-key="newTask"]');
  }

  // A new task of the default kind, its editor open and ready.
  async function newTask() {
    await toList();
    await main.click('[data-key="newTask"]');
    await main.waitForSelector('[data-key="newTaskOk"]');
    await main.click('[data-key="newTaskOk"]');
    await idle('ready');
  }

  async function enter(id) {
    await toList();
    await main.click(`[data-route-id="${id}"] [data-key="enterRouteTask"]`);
    await main.waitForSelector(editor);
  }

  // Opens a task that greets with a message, and waits for the editor in `state`.
  async function enterWithMessage(id, text, state) {
    await clearMessages();
    await enter(id);
    await messageShown(text);
    await idle(state);
  }

  // Opens a seeded task, waits for its generated line, saves it and returns the stored record.
  async function generateAndSave(id) {
    await enter(id);
    await idle('edit');
    await until('the generated line', () => main.$('[data-figure="length"]'));
    await main.click('[data-key="saveSettings"]');
    await messageShown('Saved');
    await idle('edit');
    return stored(id);
  }

  // Exports a task from the list into a new folder `name` and returns that folder.
  async function exportFromList(id, name) {
    const out = join(dir, name);
    mkdirSync(out);
    await toList();
    await clearMessages();
    answer(out);
    await main.click(`[data-route-id="${id}"] [data-key="exportRoute"]`);
    await messageShown('Operation Successful');
    return out;
  }

  // Clicks the editor's Export with a new folder `name` as the dialog's answer, waits for the message
  // `said` and returns the folder.
  async function exportFromEditor(name, said) {
    await clearMessages();
    const out = join(dir, name);
    mkdirSync(out);
    answer(out);
    await main.click('[data-key="exportRoute"]');
    await messageShown(said);
    return out;
  }

  // The route line the editor draws (its 2-px polyline), [lon, lat] in degrees, or null.
  const editorLine = () => main.evaluate(() => {
    const viewer = window.norvaMap.viewer;
    const line = viewer.entities.values.find((e) => e.polyline && e.polyline.width?.getValue?.() === 2);
    return line ? line.polyline.positions.getValue(viewer.clock.currentTime).map((p) => {
      const c = Cesium.Cartographic.fromCartesian(p);
      return [Cesium.Math.toDegrees(c.longitude), Cesium.Math.toDegrees(c.latitude)];
    }) : null;
  });

  // Window coordinates of a point of the globe, in the page's CSS pixels.
  const onScreen = (lon, lat) => main.evaluate((lon, lat) => {
    const viewer = window.norvaMap.viewer;
    const p = Cesium.SceneTransforms.wgs84ToWindowCoordinates(viewer.scene, Cesium.Cartesian3.fromDegrees(lon, lat, window.__routeGround(lon, lat)));
    const box = viewer.scene.canvas.getBoundingClientRect();
    return [box.left + p.x, box.top + p.y];
  }, lon, lat);

  // Points the camera down at a place and waits until the globe's tiles for that view (the terrain's
  // heights, which picks and drawn corners lie on) are loaded and two frames were drawn from there.
  const lookAt = (lon, lat, height) => main.evaluate((lon, lat, height) => new Promise((resolve, reject) => {
    const viewer = window.norvaMap.viewer;
    viewer.camera.setView({ destination: Cesium.Cartesian3.fromDegrees(lon, lat, height) });
    // the globe draws on demand: each frame asks for the next one until the tiles are in
    let frames = 0;
    const bound = setTimeout(() => { stop(); reject(new Error(`the globe's tiles at ${lon}, ${lat} not loaded in 60 s`)); }, 60000);
    const stop = viewer.scene.postRender.addEventListener(() => {
      frames = viewer.scene.globe.tilesLoaded ? frames + 1 : 0;
      if (frames === 2) { clearTimeout(bound); stop(); resolve(); } else viewer.scene.requestRender();
    });
    viewer.scene.requestRender();
  }), lon, lat, height);

  // Corners shown while drawing (the white points of the drawing tool).
  const cornerCount = () => main.evaluate(() => window.norvaMap.viewer.entities.values.filter((e) => e.point).length);

  // The shown corners, [lon, lat] in degrees.
  const corners = () => main.evaluate(() => {
    const viewer = window.norvaMap.viewer;
    return viewer.entities.values.filter((e) => e.point).map((e) => {
      const c = Cesium.Cartographic.fromCartesian(e.position.getValue(viewer.clock.currentTime));
      return [Cesium.Math.toDegrees(c.longitude), Cesium.Math.toDegrees(c.latitude)];
    });
  });
  // Whether a shown corner lies within about 10 m of a place.
  const cornerNear = async (lon, lat) => (await corners()).some(([x, y]) => Math.abs(x - lon) < 1e-4 && Math.abs(y - lat) < 1e-4);

  // Sets a corner (left) or ends the drawing (right). Clicks are kept apart, so that two of them are
  // never taken for a double click, which inserts a corner.
  async function clickAt([lon, lat], button = 'left') {
    const [x, y] = await onScreen(lon, lat);
    const before = button === 'left' ? await cornerCount() : 0;
    await main.mouse.click(x, y, { button });
    if (button === 'left') await until('the corner', async () => (await cornerCount()) === before + 1);
    await sleep(150);
  }

  before(async () => {
    dir = tempDir('norva-e2e-route-');
    fx = join(dir, 'fx');
    execFileSync('/usr/bin/python3', [join(here, '..', 'fixtures', 'route', 'make_route_e2e.py'), fx]);
    expected = JSON.parse(readFileSync(join(fx, 'expected.json'), 'utf8'));
    answers = join(dir, 'dialog-answers.jsonl');
    writeFileSync(answers, '');
    trap = await startTrap();
    norva = await start(norvaPath, ['--data-dir', join(fx, 'data'), '--resources', join(fx, 'res')], {
      env: { ...trap.env(), NORVA_TEST_DIALOG_ANSWERS: answers, NORVA_WEB_ROOT: '', NORVA_ROUTE_AUTHOR: 'e2e "author" & co' },
    });
    main = await norva.page('main');
    main.on('pageerror', (e) => console.error('page error:', e.message));
    main.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warn') console.error('page console:', m.text().slice(0, 400)); });
    await until('the main window at /section', () => main.evaluate(() => location.hash.startsWith('#/section')), 30000);
    await until('the globe', () => main.evaluate(() => !!window.norvaMap?.viewer), 60000);
    // The terrain: a height map of the linear function, without tile availability like the offline providers.
    await main.evaluate((g) => {
      window.__routeGround = (lon, lat) => g.base + g.perLon * (lon - 110) + g.perLat * (lat - 30);
      const provider = new Cesium.CustomHeightmapTerrainProvider({
        width: 17,
        height: 17,
        callback: (x, y, level) => {
          const r = provider.tilingScheme.tileXYToRectangle(x, y, level);
          const out = new Float32Array(17 * 17);
          for (let j = 0; j < 17; j++) {
            for (let i = 0; i < 17; i++) {
              const lon = Cesium.Math.toDegrees(r.west + ((r.east - r.west) * i) / 16);
              const lat = Cesium.Math.toDegrees(r.north - ((r.north - r.south) * j) / 16);
              out[j * 17 + i] = window.__routeGround(lon, lat);
            }
          }
          return out;
        },
      });
      window.norvaMap.viewer.terrainProvider = provider;
    }, GROUND);
  });

  after(async () => {
    await norva?.stop();
    await trap?.close();
    cleanup(dir);
  });


  return {
    get main() { return main; },
    get fx() { return fx; },
    get dir() { return dir; },
    get answers() { return answers; },
    get expected() { return expected; },
    setting, waylines, stored, answer, editor, editorState, idle, messages, messageShown, clearMessages, shot, setParam, toList, newTask, enter, enterWithMessage, generateAndSave, exportFromList, exportFromEditor, editorLine, onScreen, lookAt, cornerCount, corners, cornerNear, clickAt,
  };
}
