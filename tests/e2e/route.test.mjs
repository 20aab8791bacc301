// The route planner in the real norva: the task list, generation on a terrain of a known linear
// function, drawing by clicks, imports, refusals, export of a long route and deletion. Seeded
// records, the camera workbook, Settings.toml, areas and a tile set come from a fixture script.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { cleanup, norvaPath, sleep, start, tempDir, until } from './lib/harness.mjs';
import { startTrap } from './lib/trap.mjs';
import { sidePanelControls } from './lib/side_panel.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const shotDir = join(process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin'), '..', 'e2e-screenshots');

// The terrain every test flies over: metres above the ellipsoid, linear in longitude and latitude
// (so that sampling between the height-map posts is exact).
const GROUND = { base: 200, perLon: 40000, perLat: 20000 };
const ground = (lon, lat) => GROUND.base + GROUND.perLon * (lon - 110) + GROUND.perLat * (lat - 30);

// Initial great-circle bearing from a to b, degrees (-180, 180].
function bearing([lon1, lat1], [lon2, lat2]) {
  const r = Math.PI / 180;
  const y = Math.sin((lon2 - lon1) * r) * Math.cos(lat2 * r);
  const x = Math.cos(lat1 * r) * Math.sin(lat2 * r) - Math.sin(lat1 * r) * Math.cos(lat2 * r) * Math.cos((lon2 - lon1) * r);
  return Math.atan2(y, x) / r;
}
const angleGap = (a, b) => Math.abs(((a - b + 540) % 360) - 180);

// The route document inside an exported KMZ.
const kml = (file) => execFileSync('/usr/bin/python3', ['-c',
  'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("wpmz/template.kml").decode())', file]).toString();

describe('route planning', () => {
  let dir, fx, trap, norva, main, answers;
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

  // Window coordinates of a point of the globe, in the page's CSS pixels.
  const onScreen = (lon, lat) => main.evaluate((lon, lat) => {
    const viewer = window.norvaMap.viewer;
    const p = Cesium.SceneTransforms.wgs84ToWindowCoordinates(viewer.scene, Cesium.Cartesian3.fromDegrees(lon, lat, ground(lon, lat)));
    const box = viewer.scene.canvas.getBoundingClientRect();
    return [box.left + p.x, box.top + p.y];
    function ground(lon, lat) { return window.__routeGround(lon, lat); }
  }, lon, lat);

  // Points the camera down at a place and waits until two frames were drawn from there.
  const lookAt = (lon, lat, height) => main.evaluate((lon, lat, height) => new Promise((resolve) => {
    const viewer = window.norvaMap.viewer;
    viewer.camera.setView({ destination: Cesium.Cartesian3.fromDegrees(lon, lat, height) });
    // the globe draws on demand: each frame asks for the next one
    let frames = 0;
    const stop = viewer.scene.postRender.addEventListener(() => {
      if (++frames === 2) { stop(); resolve(); } else viewer.scene.requestRender();
    });
    viewer.scene.requestRender();
  }), lon, lat, height);

  // Corners shown while drawing (the white points of the drawing tool).
  const cornerCount = () => main.evaluate(() => window.norvaMap.viewer.entities.values.filter((e) => e.point).length);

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

  test('the list shows the seeded tasks and keeps the author text of the build settings', async () => {
    await toList();
    const expected = JSON.parse(readFileSync(join(fx, 'expected.json'), 'utf8'));
    for (const id of [...Object.values(expected.seeded), expected.big, expected.odd]) {
      await main.waitForSelector(`[data-route-id="${id}"] [data-key="enterRouteTask"]`);
      await main.waitForSelector(`[data-route-id="${id}"] [data-key="exportRoute"]`);
      await main.waitForSelector(`[data-route-id="${id}"] [data-key="deleteTask"]`);
    }
    assert.equal(await main.evaluate(() => window.norva.routeAuthor), 'e2e "author" & co');
    assert.match(await main.evaluate(() => window.norva.routeIcon), /^https?:\/\//);
    await shot('list');
  });

  test('the list fits the side panel and its buttons are readable, in English and Chinese, dark and light', async () => {
    const expected = JSON.parse(readFileSync(join(fx, 'expected.json'), 'utf8'));
    const setting = async (entry) => {
      await main.click('.menu[data-key="settings"] > .menu-title');
      await main.waitForSelector(`.menu[data-key="settings"] [data-key="${entry}"]`);
      await main.click(`.menu[data-key="settings"] [data-key="${entry}"]`);
    };
    const newTaskText = { EN: 'New Task', CN: '新建任务' };
    await toList();
    await main.waitForSelector(`[data-route-id="${expected.odd}"]`);
    for (const [language, theme] of [['EN', 'Dark'], ['CN', 'Light'], ['EN', 'Light'], ['CN', 'Dark']]) {
      await setting(language);
      await setting(theme);
      await until(`the ${theme} theme`, () => main.evaluate((t) => document.documentElement.dataset.theme === t, theme));
      await until(`${language} texts`, async () => (await main.$eval('[data-key="newTask"]', (b) => b.textContent.trim())) === newTaskText[language]);
      // Every control of the pane inside the 360-px side panel, the page laid out at 1280 × 720 and
      // at 1920 × 1080 (the window itself is at least 1200 × 800).
      for (const [width, height] of [[1280, 720], [1920, 1080]]) {
        await main.setViewport({ width, height });
        await until(`a ${width} × ${height} page`, () => main.evaluate((w, h) => window.innerWidth === w && window.innerHeight === h, width, height));
        const layout = await sidePanelControls(main, '[data-pane="route"]');
        const name = await main.$eval(`[data-route-id="${expected.odd}"] .name`, (e) => ({ title: e.title, cut: e.scrollWidth > e.clientWidth, right: e.getBoundingClientRect().right }));
        const where = `${language}, ${theme}, ${width} × ${height}`;
        assert.ok(layout.count >= 3 * 7 + 1, `${layout.count} controls`);
        assert.deepEqual(layout.outside, [], `controls outside the panel (${where})`);
        assert.equal(layout.scrolls, false, `the panel scrolls sideways (${where})`);
        assert.deepEqual(layout.faint, [], `controls whose text is hard to read (${where})`);
        assert.match(name.title, /^Odd Record of the riverside block north facade 北区/);
        assert.ok(name.cut && name.right <= layout.right + 0.5, `the long name is cut inside the row (${where})`);
        await shot(`list-${language}-${theme}-${width}x${height}`);
      }
      await main.setViewport(null);
    }
    await setting('EN');
    await setting('Dark');
    await until('English texts', async () => (await main.$eval('[data-key="newTask"]', (b) => b.textContent.trim())) === 'New Task');
  });

  test('New Task writes its record and opens the editor', async () => {
    await toList();
    const before = new Set(readdirSync(waylines()));
    await main.click('[data-key="newTask"]');
    await main.waitForSelector('[data-key="newTaskOk"]');
    await main.click('[data-key="newTaskOk"]');
    await until('the editor of the new task', () => main.evaluate(() => location.hash.startsWith('#/wayline?type=add')));
    await idle('ready');
    const added = readdirSync(waylines()).filter((f) => !before.has(f));
    assert.equal(added.length, 1);
    const record = JSON.parse(readFileSync(join(waylines(), added[0]), 'utf8'));
    assert.equal(`${record.createTime}.json`, added[0]);
    assert.equal(record.id, record.createTime);
    assert.equal(record.name, 'New Route Task');
    assert.equal(record.missionType, 0);
    assert.equal(record.path, join(fx, 'data', 'userData', 'waylines'));
  });

  for (const [kind, height] of [['mapping', 100], ['surface', 100], ['surround', 60]]) {
    test(`the seeded ${kind} task is generated over the terrain and saved`, async () => {
      const expected = JSON.parse(readFileSync(join(fx, 'expected.json'), 'utf8'));
      const record = await generateAndSave(expected.seeded[kind]);
      const line = record.flightLine;
      assert.ok(line.length > 8, `${line.length} points`);
      const lons = expected.area.map((c) => c[0]), lats = expected.area.map((c) => c[1]);
      for (const [lon, lat, alt] of line) {
        if (kind !== 'surround') {
          assert.ok(lon >= Math.min(...lons) - 1e-9 && lon <= Math.max(...lons) + 1e-9 && lat >= Math.min(...lats) - 1e-9 && lat <= Math.max(...lats) + 1e-9, `${lon},${lat} outside the area`);
        }
        const under = kind === 'mapping' ? ground(line[0][0], line[0][1]) : ground(lon, lat);
        assert.ok(Math.abs(alt - (under + height)) < 0.05, `${lon},${lat}: ${alt} against ${under + height}`);
      }
      if (kind === 'surround') {
        assert.ok(record.circleCenters.length > 0);
        assert.ok(record.circleCenters.every((r) => r.circle.length === 9));
      } else {
        // lines run north-south at angle 0, one interval apart (35.9 mm × 100 m / 40 mm × 30 % = 26.925 m),
        // the first one interval inside the east or west edge
        const metresEast = (a, b) => (6371393 * Math.cos((30 * Math.PI) / 180) * ((b - a) * Math.PI)) / 180;
        const inside = Math.min(metresEast(Math.min(...lons), line[0][0]), metresEast(line[0][0], Math.max(...lons)));
        assert.ok(Math.abs(inside - 26.925) < 0.05, `first line ${inside} m inside`);
        assert.equal(record.waylineConfig.lineSpacing.toFixed(3), '26.925');
      }
      // the editor's form stays inside the side panel, its controls readable
      const layout = await sidePanelControls(main, editor);
      assert.deepEqual([layout.outside, layout.scrolls, layout.faint], [[], false, []], `${kind} editor layout`);
      await shot(kind);
    });
  }

  test('an emptied or unusable field stays with its label and message; Save and export refuse; export writes the stored task', async () => {
    const expected = JSON.parse(readFileSync(join(fx, 'expected.json'), 'utf8'));
    const id = expected.seeded.mapping;
    const file = join(waylines(), `${id}.json`);
    await clearMessages();
    await enter(id);
    await idle('edit');
    await until('the generated line', () => main.$('[data-figure="length"]'));
    const storedBefore = readFileSync(file, 'utf8');
    const storedHeight = JSON.parse(storedBefore).waylineConfig.height;
    // each input with the text of the label it sits in
    const fields = () => main.$$eval(`${editor} .params input[type="number"]`, (els) => els.map((e) => [e.dataset.param, e.closest('label').firstChild.textContent.trim()]));
    const layout = await fields();
    const problem = (key) => main.$eval(`[data-problem="${key}"]`, (e) => e.textContent.trim()).catch(() => null);
    const generation = () => main.$eval('[data-key="generationProblem"]', (e) => e.textContent.trim()).catch(() => null);

    // Emptied: the field stays where it was, under its label, with a message naming it.
    await setParam('groundResolution', '');
    await until('the emptied field in its place', async () => JSON.stringify(await fields()) === JSON.stringify(layout))
      .catch(async (e) => { throw new Error(`${e.message}: ${JSON.stringify(await fields())}`); });
    assert.equal(await main.$eval('[data-param="groundResolution"]', (e) => e.value), '');
    await until('the field\'s message', async () => (await problem('groundResolution')) === 'Ground resolution (cm): enter a number');
    assert.deepEqual(layout.slice(0, 3), [['focalLength', 'Focal length (mm)'], ['groundResolution', 'Ground resolution (cm)'], ['height', 'Relative altitude (m)']]);
    for (const [key, label] of layout) assert.doesNotMatch(label, /[a-z][A-Z]/, `${key} is labelled by its raw key`);
    assert.equal(await generation(), 'Route not generated: Ground resolution (cm): enter a number');
    await shot('emptied-field');
    await main.click('[data-key="saveSettings"]');
    await messageShown('Not saved: Ground resolution (cm): enter a number');
    assert.equal(readFileSync(file, 'utf8'), storedBefore, 'the stored task is unchanged');
    // Export from the editor is refused too: no folder is asked for, nothing written.
    const exportFromEditor = async (name, said) => {
      await clearMessages();
      const out = join(dir, name);
      mkdirSync(out);
      answer(out);
      await main.click('[data-key="exportRoute"]');
      await messageShown(said);
      return out;
    };
    assert.deepEqual(readdirSync(await exportFromEditor('export-refused', 'Not saved: Ground resolution (cm): enter a number')), []);
    writeFileSync(answers, ''); // the unused answer goes

    // Full side overlap and a speed of 0 are refused the same way; usable values bring the route back.
    for (const [key, value, said, back] of [
      ['groundResolution', '0', 'Ground resolution (cm) must be greater than 0', '1.5'],
      ['lateralOverlapRate', '100', 'Side overlap (%) must be at least 0 and below 100', '70'],
      ['speed', '0', 'Speed (m/s) must be greater than 0', '10'],
      ['speed', '-3', 'Speed (m/s) must be greater than 0', '10'],
    ]) {
      await clearMessages();
      await setParam(key, value);
      await until(`the message of ${key} ${value}`, async () => (await problem(key)) === said);
      await main.click('[data-key="saveSettings"]');
      await messageShown(`Not saved: ${said}`);
      assert.equal(readFileSync(file, 'utf8'), storedBefore, `${key} ${value}: the stored task is unchanged`);
      await setParam(key, back);
      await until(`${key} usable again`, async () => (await problem(key)) === null && (await generation()) === null);
      await idle('edit');
    }
    // An unsaved but usable change: the export writes the task as stored, with its stored height.
    await setParam('height', '120');
    await idle('edit');
    const stored = await exportFromEditor('export-stored', 'Operation Successful');
    const [kmz] = readdirSync(stored);
    const text = kml(join(stored, kmz));
    assert.match(text, new RegExp(`<wpml:globalHeight>${storedHeight}</wpml:globalHeight>`));
    assert.equal(readFileSync(file, 'utf8'), storedBefore);
    await clearMessages();
  });

  test('the editor\'s labels are words with units in English and Chinese', async () => {
    const expected = JSON.parse(readFileSync(join(fx, 'expected.json'), 'utf8'));
    const setting = async (entry) => {
      await main.click('.menu[data-key="settings"] > .menu-title');
      await main.waitForSelector(`.menu[data-key="settings"] [data-key="${entry}"]`);
      await main.click(`.menu[data-key="settings"] [data-key="${entry}"]`);
    };
    const label = (key) => main.$eval(`${editor} [data-field="${key}"]`, (e) => e.firstChild.textContent.trim());
    for (const [kind, keys] of [['mapping', ['groundResolution', 'correctHight', 'headingOverlapRate']], ['surround', ['surroundSampling', 'radius']]]) {
      await enter(expected.seeded[kind]);
      await idle('edit');
      for (const [language, words] of [['CN', { groundResolution: '地面分辨率 (cm)', correctHight: '高程修正 (m)', headingOverlapRate: '航向重叠率 (%)', surroundSampling: '每环采样点数', radius: '环绕半径 (m)' }],
        ['EN', { groundResolution: 'Ground resolution (cm)', correctHight: 'Elevation correction (m)', headingOverlapRate: 'Frontal overlap (%)', surroundSampling: 'Sampling points per ring', radius: 'Ring radius (m)' }]]) {
        await setting(language);
        await until(`${language} labels`, async () => (await label(keys[0])) === words[keys[0]]);
        for (const key of keys) assert.equal(await label(key), words[key], `${kind} ${language} ${key}`);
        await main.screenshot({ path: `/tmp/norva-route-labels-${kind}-${language}.png`, type: 'png' });
      }
    }
  });

  test('drawing by clicks: corners, a drag, an inserted corner, then the area is confirmed', async () => {
    await newTask();
    const id = await main.evaluate(() => new URLSearchParams(location.hash.split('?')[1]).get('id'));
    await lookAt(110, 30, 1500);
    await main.click('[data-key="drawArea"]');
    await idle('drawing');
    const d = 0.0015;
    for (const corner of [[110 - d, 30 - d], [110 + d, 30 - d], [110 + d, 30 + d], [110 - d, 30 + d]]) await clickAt(corner);
    // drag the north-west corner further west
    const [x0, y0] = await onScreen(110 - d, 30 + d);
    const [x1, y1] = await onScreen(110 - 2 * d, 30 + d);
    await main.mouse.move(x0, y0);
    await main.mouse.down();
    for (let i = 1; i <= 10; i++) await main.mouse.move(x0 + ((x1 - x0) * i) / 10, y0 + ((y1 - y0) * i) / 10);
    await main.mouse.up();
    await sleep(300);
    // a double click on the south edge inserts a corner
    const [xs, ys] = await onScreen(110, 30 - d);
    await main.mouse.click(xs, ys, { clickCount: 2 });
    await until('the inserted corner', async () => (await cornerCount()) === 5)
      .catch(async (e) => { throw new Error(`${e.message}: ${await cornerCount()} corners`); });
    await clickAt([110, 30], 'right');
    await idle('edit');
    await main.click('[data-key="saveSettings"]');
    await messageShown('Saved');
    const record = stored(id);
    assert.equal(record.polygon.length, 15, 'five corners');
    assert.ok(record.flightLine.length > 4);
    await shot('drawn');
  });

  test('refusals: a self-intersecting area and an area of 10 km² or more', async () => {
    await newTask();
    await clearMessages();
    await lookAt(110, 30, 1500);
    await main.click('[data-key="drawArea"]');
    const d = 0.0015;
    for (const corner of [[110 - d, 30 - d], [110 + d, 30 + d], [110 + d, 30 - d], [110 - d, 30 + d]]) await clickAt(corner);
    await clickAt([110, 30 + d / 2], 'right');
    await messageShown('Region self intersecting, please redraw');
    await idle('drawing');
    await clearMessages();
    await main.click('[data-key="newArea"]');
    await lookAt(110, 30, 30000);
    await main.click('[data-key="drawArea"]');
    const D = 0.02; // about 3.9 km by 4.4 km
    for (const corner of [[110 - D, 30 - D], [110 + D, 30 - D], [110 + D, 30 + D], [110 - D, 30 + D]]) await clickAt(corner);
    await clickAt([110, 30], 'right');
    await messageShown('Measurement area cannot exceed 10km²');
    await idle('drawing');
    await shot('refused');
    await clearMessages(); // long messages lie over the editor's buttons
    await main.click('[data-key="newArea"]');
    await idle('ready');
  });

  test('imports: a KML and a KMZ give their areas; bad files give a message and change nothing', async () => {
    const measured = () => main.$eval('[data-figure="measureArea"]', (e) => e.textContent.trim());
    await clearMessages();
    answer(join(fx, 'area.kml'));
    await main.click('[data-key="importArea"]');
    await idle('edit');
    assert.equal(await measured(), '0.0400 km²');
    answer(join(fx, 'area.kmz'));
    await clearMessages();
    await main.click('[data-key="importArea"]');
    await until('the KMZ area', async () => (await measured()) === '0.0576 km²');
    await idle('edit');
    for (const [file, text] of [
      ['nopolygon.kml', 'Import file failed, there is no Polygon data in the file'],
      ['malformed.kml', 'no well-formed KML'],
      ['twocorners.kml', 'an area needs three'],
      ['nan.kml', 'no coordinate'],
      ['notzip.kmz', ''],
    ]) {
      await clearMessages();
      answer(join(fx, file));
      await main.click('[data-key="importArea"]');
      await until(`a message for ${file}`, async () => (await messages()).some((m) => m.includes(text)));
      await idle('edit');
      assert.equal(await measured(), '0.0576 km²', file);
    }
  });

  for (const [kind, name] of [[5, 'AccurateSurface'], [4, 'Vertical']]) {
    test(`${name} over a one-box tile set`, async () => {
      const expected = JSON.parse(readFileSync(join(fx, 'expected.json'), 'utf8'));
      await toList();
      await main.click('[data-key="newTask"]');
      await main.waitForSelector('[data-key="newTaskKind"]');
      await main.select('[data-key="newTaskKind"]', String(kind));
      answer(expected.tileset, join(fx, 'area.kml'));
      await main.click('[data-key="newTaskOk"]');
      await idle('ready');
      await main.waitForSelector('[data-key="removeModel"]');
      if (kind === 5) {
        // few samples: each one is a pick of the rendered scene
        await setParam('margin', 0);
        await setParam('surfaceSampling', 50);
      }
      await main.click('[data-key="importArea"]');
      await idle('edit');
      await until('the generated line', () => main.$('[data-figure="length"]'));
      const id = await main.evaluate(() => new URLSearchParams(location.hash.split('?')[1]).get('id'));
      await main.click('[data-key="saveSettings"]');
      await messageShown('Saved');
      const record = stored(id);
      assert.equal(record.modelPath, expected.tileset);
      assert.equal(record.modelType, 3);
      const line = record.flightLine;
      assert.ok(line.length > 4);
      if (kind === 5) {
        // points over the box fly above its top
        assert.ok(line.some((p) => Math.abs(p[2] - (expected.boxTop + record.waylineConfig.height)) < 0.5), 'a point above the box');
      } else {
        const layers = record.ringStartPoints.map((p) => p[2]);
        assert.ok(layers.length > 1 && layers.every((h, i) => i === 0 || h < layers[i - 1]), `layers ${layers}`);
        assert.equal(layers[0], record.waylineConfig.verticalMaxHeight);
      }
      await shot(name);
    });
  }

  test('a route of 650 waypoints is exported as three files of 300, 301 and 51 waypoints', async () => {
    const expected = JSON.parse(readFileSync(join(fx, 'expected.json'), 'utf8'));
    const out = await exportFromList(expected.big, 'export');
    assert.deepEqual(readdirSync(out).sort(), ['Long Route_1.kmz', 'Long Route_2.kmz', 'Long Route_3.kmz']);
    const counts = [];
    for (let i = 1; i <= 3; i++) {
      const text = kml(join(out, `Long Route_${i}.kmz`));
      const indices = [...text.matchAll(/<wpml:index>(\d+)<\/wpml:index>/g)].map((m) => Number(m[1]));
      counts.push(indices.length);
      assert.deepEqual(indices, indices.map((_, k) => k), 'renumbered from 0');
      assert.match(text, /<wpml:author>e2e &#34;author&#34; &#38; co<\/wpml:author>/);
      assert.match(text, /<wpml:droneEnumValue>89<\/wpml:droneEnumValue>/);
      assert.match(text, new RegExp(`<wpml:actionGroupEndIndex>${indices.length - 1}</wpml:actionGroupEndIndex>`));
      const lineCoords = text.match(/<LineString>[\s\S]*?<coordinates>(.*)<\/coordinates>/)[1].split(' ');
      assert.equal(lineCoords.length, indices.length);
      // heights above the geoid: 150 m above the ellipsoid less the undulation (tens of metres at most)
      const h = Number(text.match(/<wpml:height>([-\d.]+)<\/wpml:height>/)[1]);
      assert.ok(h > 150 - 60 && h < 150 + 60, `height ${h}`);
      execFileSync('xmllint', ['--noout', '-'], { input: text });
    }
    assert.deepEqual(counts, [300, 301, 51]);
  });

  test('a Surround task over 400 × 300 m: every waypoint heads for the centre of the ring it is flown in', async () => {
    const expected = JSON.parse(readFileSync(join(fx, 'expected.json'), 'utf8'));
    const id = expected.ring400;
    await clearMessages();
    const record = await generateAndSave(id);
    await shot('surround-400x300');
    assert.equal(record.flightLine.length, 148);
    // The flown order: per line a start point, then the nine corners of each ring, rings in stored order.
    const key = (p) => `${p[0]},${p[1]}`;
    const starts = new Set(record.ringStartPoints.map(key));
    let ring = -1;
    let corner = 9;
    const centres = record.flightLine.map((p) => {
      if (corner === 9 && starts.has(key(p))) return null;
      if (corner === 9) [ring, corner] = [ring + 1, 0];
      corner += 1;
      return record.circleCenters[ring].center;
    });
    assert.equal(ring, record.circleCenters.length - 1);
    const shared = record.flightLine.filter((p) => record.circleCenters.filter((r) => r.circle.some((c) => key(c) === key(p))).length > 1);
    assert.ok(shared.length > 0, 'no corner is shared by two rings: the task does not show the case');

    const text = kml(join(await exportFromList(id, 'export-ring'), 'Ring 400 x 300.kmz'));
    const marks = [...text.matchAll(/<Placemark>[\s\S]*?<coordinates>([^<]+)<\/coordinates>[\s\S]*?<wpml:waypointHeadingAngle>([^<]+)<\/wpml:waypointHeadingAngle>[\s\S]*?<wpml:waypointPoiPoint>([^<]+)</g)];
    assert.equal(marks.length, 148);
    let checked = 0;
    marks.forEach(([, coordinates, heading, poi], i) => {
      const point = coordinates.split(',').map(Number);
      assert.deepEqual(point.slice(0, 2), record.flightLine[i].slice(0, 2), `waypoint ${i}`);
      const centre = centres[i];
      if (!centre) {
        assert.deepEqual([heading, poi], ['0', '0,0'], `start point ${i}`);
        return;
      }
      assert.equal(poi, `${centre[0]},${centre[1]}`, `waypoint ${i}`);
      const toCentre = bearing(point, centre);
      assert.ok(angleGap(Number(heading), toCentre) <= 0.051, `waypoint ${i}: heading ${heading}, centre at ${toCentre.toFixed(2)}`);
      checked += 1;
    });
    assert.equal(checked, record.circleCenters.length * 9);
  });

  test('a stored area over 10 km² shows the refusal when its task is opened and generates nothing', async () => {
    const expected = JSON.parse(readFileSync(join(fx, 'expected.json'), 'utf8'));
    await enterWithMessage(expected.huge, 'Measurement area cannot exceed 10km²', 'edit');
    assert.equal(await main.$('[data-figure="length"]'), null);
    const measured = Number.parseFloat(await main.$eval('[data-figure="measureArea"]', (e) => e.textContent));
    assert.ok(measured > 10 && measured < 13, `${measured} km²`);
    // the route line is the editor's 2-px green polyline; the area's outline is 3 px
    const routeLines = await main.evaluate(() => window.norvaMap.viewer.entities.values
      .filter((e) => e.polyline && e.polyline.width?.getValue?.() === 2).length);
    assert.equal(routeLines, 0);
    await shot('huge-area-refused');
    assert.deepEqual(stored(expected.huge).flightLine, []);
    await toList();
  });

  test('a record with odd fields gives a message; the task can still be deleted', async () => {
    const expected = JSON.parse(readFileSync(join(fx, 'expected.json'), 'utf8'));
    await enterWithMessage(expected.odd, 'not whole points', 'ready');
    await toList();
    await main.click(`[data-route-id="${expected.odd}"] [data-key="deleteTask"]`);
    await main.waitForSelector('.ant-modal-confirm-btns .ant-btn-primary');
    await main.click('.ant-modal-confirm-btns .ant-btn-primary');
    await until('the record removed', () => !existsSync(join(waylines(), `${expected.odd}.json`)));
    await until('the row removed', async () => !(await main.$(`[data-route-id="${expected.odd}"]`)));
  });
});
