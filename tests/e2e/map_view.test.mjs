// The main map in the real norva: local flights imported by the Local tab drawn as points, outlines
// and (from far) one marker each in their own colours; selecting a flight flies to it and shows its
// POS rows, whose pop-up reads the photo's XMP; the measuring tools of the Tools menu (point,
// distance, area, the self-intersection refusal, the refusal while a route is drawn) and the status
// line under the mouse. Flights and photos come from the mosaic fixture script.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sleep, until } from './lib/harness.mjs';
import { mosaicFixture, startSignedIn, stopSession } from './lib/local_session.mjs';
import { lookAt as lookAtOn, onScreen as onScreenOf } from './lib/map_camera.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const binDir = process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin');
const webDist = process.env.NORVA_WEB_DIST ?? join(here, '..', '..', 'web', 'dist');
const fixture = join(here, '..', 'fixtures', 'mosaic', 'make_mosaic.py');
const shotDir = join(binDir, '..', 'e2e-screenshots');

describe('the main map', () => {
  let root, expected, trap, norva, main, importFlight;
  const local = () => join(root, 'local');
  const item = (label) => `[data-pane="local"] [data-flight="${label}"]`;
  const messages = () => main.$$eval('.ant-message-notice-content', (els) => els.map((e) => e.textContent.trim()));
  const messageShown = (text) => until(`the message "${text}"`, async () => (await messages()).some((m) => m.includes(text)), 20000);
  const clearMessages = () => main.evaluate(() => document.querySelectorAll('.ant-message-notice').forEach((e) => e.remove()));
  const summary = () => main.evaluate(() => window.__norvaShapes.summary());
  const drawnPoints = () => main.evaluate(() => window.__norvaGlobe.drawnPoints());
  const results = () => main.$$eval('[data-key="measureResult"]', (els) => els.map((e) => [e.dataset.kind, e.textContent.trim()]));

  async function screenshot(name) {
    mkdirSync(shotDir, { recursive: true });
    await main.screenshot({ path: join(shotDir, `map-${name}.png`), type: 'png' });
  }

  const lookAt = (lon, lat, height) => lookAtOn(main, lon, lat, height);
  const onScreen = (lon, lat) => onScreenOf(main, lon, lat);

  const clickAt = async (lon, lat, button = 'left') => {
    const [x, y] = await onScreen(lon, lat);
    await main.mouse.click(x, y, { button });
    await sleep(120);
  };


  async function openTool(key) {
    await main.click('.menu[data-key="tools"] .menu-title');
    await main.waitForSelector(`.menu[data-key="tools"] .entry[data-key="${key}"] span`);
    await main.click(`.menu[data-key="tools"] .entry[data-key="${key}"] span`);
  }

  before(async () => {
    ({ root, expected } = mosaicFixture('norva-map-e2e-', fixture));
    // One photo of the first flight is gone: its pop-up shows the "notFound" image.
    rmSync(join(local(), '0506_F031', 'X', 'X_00006_0001.JPG'));
    ({ norva, main, trap, importFlight } = await startSignedIn({ root, binDir, webDist }));
    await importFlight(join(local(), '0506_F031'), '0506_F031');
    await importFlight(join(local(), '0506_F032'), '0506_F032');
  });

  after(() => stopSession({ norva, trap, root }));

  test('each flight: its points, its outline and, from far, one marker in its own colour', async () => {
    await until('two outlines and two markers', async () => {
      const s = await summary();
      return s.outlines === 2 && s.clusters === 2;
    });
    const colours = await main.evaluate(() => window.__norvaShapes.colours());
    assert.equal(new Set(colours).size, 2, `each flight its own colour: ${colours}`);
    const { lat, lon } = expected.centre;
    await lookAt(lon, lat, 80000);
    await screenshot('clusters');
    await lookAt(lon, lat, 1500);
    await screenshot('outlines');
  });

  test('selecting a flight flies to it and highlights it; its rows open the pop-up from the photo\'s XMP', async () => {
    const { lat, lon } = expected.centre;
    await lookAt(lon + 1, lat + 1, 50000);
    await main.click(`${item('0506_F031')} .label`);
    await until('the view over the flight', () => main.evaluate(({ lat, lon }) => {
      const c = Cesium.Cartographic.fromCartesian(window.norvaMap.viewer.camera.positionWC);
      return Math.abs(Cesium.Math.toDegrees(c.latitude) - lat) < 0.01 && Math.abs(Cesium.Math.toDegrees(c.longitude) - lon) < 0.01
        && c.height < 5000;
    }, expected.centre), 10000);
    assert.equal((await summary()).selectedRows, expected.rows);
    await sleep(1000); // the flight ends
    await lookAt(lon, lat, 600);
    const [rowLat, rowLon] = expected.rowPositions[1];
    await clickAt(rowLon, rowLat);
    await main.waitForSelector('[data-key="photoPopup"]');
    await until('the XMP values', async () => (await main.$eval('[data-popup="absAlt"]', (e) => e.textContent)) === '150.5');
    const facts = await main.$$eval('[data-popup]', (els) => Object.fromEntries(els.map((e) => [e.dataset.popup, e.textContent.trim()])));
    assert.equal(facts.name, 'X_00002_0001.JPG');
    assert.equal(Number(facts.lat).toFixed(6), rowLat.toFixed(6));
    assert.equal(Number(facts.lon).toFixed(6), rowLon.toFixed(6));
    assert.deepEqual([facts.rltAlt, facts.pitch, facts.roll, facts.yaw, facts.rtk], ['100.25', '-89.5', '0.25', '20', 'Fixed']);
    assert.match(facts.time, /2024.05.06 10:20:32/);
    await until('the thumbnail', () => main.$eval('[data-key="popupThumbnail"]', (img) => img.complete && img.naturalWidth > 0));
    assert.match(await main.$eval('[data-key="popupThumbnail"]', (img) => img.src), /^stream:/);
    await screenshot('popup');
    // The photo that is gone: the "notFound" image, the row's own values.
    const [goneLat, goneLon] = expected.rowPositions[5];
    await clickAt(goneLon, goneLat);
    await until('the notFound image', () => main.$eval('[data-key="popupThumbnail"]', (img) => img.src.endsWith('notFound.svg') && img.naturalWidth > 0));
    assert.equal(await main.$eval('[data-popup="name"]', (e) => e.textContent.trim()), 'X_00006_0001.JPG');
    await screenshot('popup-not-found');
    await main.click('[data-key="closePopup"]');
  });

  test('the status line shows longitude, latitude and height under the mouse', async () => {
    const { lat, lon } = expected.centre;
    await lookAt(lon, lat, 2000);
    const [x, y] = await onScreen(lon, lat);
    await main.mouse.move(x + 3, y + 3);
    await main.mouse.move(x, y);
    const text = await until('the status line', () => main.$eval('[data-key="pointer"]', (e) => e.textContent.trim()).catch(() => ''));
    const [shownLon, shownLat, shownHeight] = text.split(',').map((s) => Number.parseFloat(s));
    assert.ok(Math.abs(shownLon - lon) < 1e-4 && Math.abs(shownLat - lat) < 1e-4, text);
    assert.ok(Number.isFinite(shownHeight), text);
  });

  test('measuring: a point, a distance, an area; an area whose edges cross is refused', async () => {
    const { lat, lon } = expected.centre;
    await lookAt(lon, lat, 1500);
    await openTool('scaleTools');
    await main.waitForSelector('[data-key="measurePanel"]');
    const d = 0.001;
    await main.click('[data-key="measure-point"]');
    await clickAt(lon, lat);
    await main.click('[data-key="measure-distance"]');
    await clickAt(lon - d, lat);
    await clickAt(lon + d, lat);
    await clickAt(lon + d, lat, 'right');
    await main.click('[data-key="measure-area"]');
    await clickAt(lon - d, lat - d);
    await clickAt(lon + d, lat - d);
    await clickAt(lon + d, lat + d);
    await clickAt(lon + d, lat + d, 'right');
    const got = await until('three results', async () => ((await results()).length === 3 ? results() : null));
    assert.deepEqual(got.map(([kind]) => kind), ['point', 'distance', 'area']);
    assert.match(got[0][1], /^Point: 116\.\d{6}, 40\.\d{6}, -?\d+\.\d{2} meter$/);
    // 0.002° of longitude at 40° N on the route sphere: about 170.4 m
    const metres = Number.parseFloat(got[1][1].replace('Distance: ', ''));
    assert.ok(Math.abs(metres - 170.4) < 2, got[1][1]);
    assert.match(got[1][1], / meter$/);
    // half of 170.4 m × 222.4 m
    assert.match(got[2][1], /^Area: 0\.0189\d{2} km²$/);
    await screenshot('measure');

    await main.click('[data-key="measure-area"]');
    await clickAt(lon - d, lat - d);
    await clickAt(lon + d, lat + d);
    await clickAt(lon + d, lat - d);
    await clickAt(lon - d, lat + d);
    await clickAt(lon - d, lat + d, 'right');
    await messageShown('Region self intersecting, please redraw');
    assert.equal((await results()).length, 3);
    await screenshot('measure-refused');
    await main.click('[data-key="measureExit"]');
    await main.waitForFunction(() => !document.querySelector('[data-key="measurePanel"]'));
    await clearMessages();
  });

  test('the Route tab draws the stored tasks: areas, lines and the facade task\'s wall', async () => {
    await main.click('[data-tab="3"]');
    await main.waitForSelector(`[data-route-id="${expected.routes['Facade North']}"]`);
    await until('the routes on the map', async () => {
      const s = await main.evaluate(() => window.__norvaRoutes.summary());
      return s.areas === 2 && s.lines === 2 && s.walls === 1;
    }).catch(async (e) => {
      throw new Error(`${e.message}: ${JSON.stringify(await main.evaluate(() => window.__norvaRoutes.summary()))} ${await main.$eval('[data-pane="route"]', (el) => el.textContent)}`);
    });
    const { lat, lon } = expected.centre;
    await main.evaluate(({ lat, lon }) => new Promise((resolve) => {
      const viewer = window.norvaMap.viewer;
      viewer.camera.setView({
        destination: Cesium.Cartesian3.fromDegrees(lon + 0.001, lat - 0.004, 500),
        orientation: { heading: 0, pitch: Cesium.Math.toRadians(-25), roll: 0 },
      });
      let frames = 0;
      const stop = viewer.scene.postRender.addEventListener(() => {
        if (++frames === 3) { stop(); resolve(); } else viewer.scene.requestRender();
      });
      viewer.scene.requestRender();
    }), expected.centre);
    await screenshot('routes');
    // Off the Route tab the tasks leave the map.
    await main.click('[data-tab="1"]');
    await until('the routes off the map', async () => (await main.evaluate(() => window.__norvaRoutes.summary())).areas === 0);
  });

  test('the map draws no frame while the Local list scrolls, and draws once it stops', async () => {
    // Enough flights to scroll the list, arriving as the back end sends them.
    const count = await main.$$eval('[data-pane="local"] [data-count]', (els) => Number(els[0]?.dataset.count ?? 0));
    const pointsBefore = await drawnPoints();
    await main.evaluate(async () => {
      const row = (f, i) => ({ camera: 1, group: String(i).padStart(5, '0'), lat: 40 + f * 1e-3 + i * 1e-5, lon: 116, abs_alt: 150,
        rlt_alt: 100, q: 50, date: '2024.05.06', time: '10.20.30', includes: true, filter: false, file_name: `X_${i}.JPG` });
      await window.norva.emit('addLocalFlightByJson', Array.from({ length: 60 }, (_, f) => ({
        id: `1-S${f}-1`, label: `0507_S${String(f).padStart(3, '0')}`, path: `/nowhere/0507_S${f}`, tabModuleType: 1, cameraMode: 3,
        createTime: 1715062030000 + f, dateTime: '10:20', size: 1e9, photoNumber: 20, copyState: 2,
        posRecord: Array.from({ length: 20 }, (_, i) => row(f, i)),
      })));
    });
    await until('the flights listed', () => main.$(`[data-pane="local"] [data-count="${count + 60}"]`));
    await until('their points on the globe', async () => (await drawnPoints()) === pointsBefore + 60 * 20);
    const seen = await main.evaluate(async () => {
      const side = document.querySelector('.sidebar');
      const scene = window.norvaMap.viewer.scene;
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      let drawn = 0;
      const stop = scene.postRender.addEventListener(() => { drawn++; });
      side.scrollTop = 0;
      await frame();
      // A step down each frame, the map asked for a frame each time; the map hears a scroll in the
      // frame after it was made.
      const steps = 60;
      for (let i = 1; i <= steps; i++) {
        side.scrollTop = i * 50;
        scene.requestRender();
        await frame();
        if (i === 1) drawn = 0;
      }
      const drawnWhileScrolling = drawn;
      const scrolledTo = side.scrollTop;
      scene.requestRender();
      await new Promise((resolve) => {
        const check = () => (drawn > drawnWhileScrolling ? resolve() : requestAnimationFrame(check));
        check();
      });
      stop();
      side.scrollTop = 0;
      return { drawnWhileScrolling, scrolledTo, drawnAfter: drawn - drawnWhileScrolling, wanted: steps * 50 };
    });
    assert.equal(seen.scrolledTo, seen.wanted, 'the list scrolled all the way');
    assert.equal(seen.drawnWhileScrolling, 0);
    assert.ok(seen.drawnAfter > 0);
  });

  test('a hidden flight\'s points leave the globe and come back with it; the others stay', async () => {
    const all = await drawnPoints();
    await main.waitForSelector(`${item('0507_S000')} [data-key="eye"]`);
    await main.click(`${item('0507_S000')} [data-key="eye"]`);
    await until('its 20 points gone', async () => (await drawnPoints()) === all - 20);
    await main.click(`${item('0507_S000')} [data-key="eye"]`);
    await until('its 20 points back', async () => (await drawnPoints()) === all);
  });

  test('the measuring tools are refused while a route is being drawn', async () => {
    await main.click('[data-tab="3"]');
    await main.waitForSelector('[data-key="newTask"]');
    await main.click('[data-key="newTask"]');
    await main.waitForSelector('[data-key="newTaskOk"]');
    await main.click('[data-key="newTaskOk"]');
    await main.waitForSelector('[data-key="drawArea"]', { timeout: 30000 });
    await main.click('[data-key="drawArea"]');
    await main.waitForSelector('[data-key="waylineEditor"][data-state="drawing"]');
    await clearMessages(); // the drawing's hint lies over the menu bar
    await openTool('scaleTools');
    await messageShown('Please complete flight path editing');
    assert.equal(await main.$('[data-key="measurePanel"]'), null);
    await screenshot('measure-refused-while-drawing');
  });
});
