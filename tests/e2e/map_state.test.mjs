// What the map shows in the real norva as a signed-in operator with a camera on the volume double and
// local flights imported by the Local tab: one selected flight over both lists, a globe that never
// stays hidden once a mosaic leaves the map, mosaic jobs told successful only when the mapping
// runtime exited 0 and left its output, and flight markers and labels that stay readable (none from
// the far side of the globe, none piled on each other). Flights and photos come from the mosaic and
// flight-screen fixture scripts; the runtime's stand-in is told per flight how to end.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, readFileSync, renameSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { until } from './lib/harness.mjs';
import { mosaicFixture, startSignedIn, stopSession } from './lib/local_session.mjs';
import { lookAt as lookAtOn, onScreen } from './lib/map_camera.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const binDir = process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin');
const webDist = process.env.NORVA_WEB_DIST ?? join(here, '..', '..', 'web', 'dist');
const mosaicScript = join(here, '..', 'fixtures', 'mosaic', 'make_mosaic.py');
const cameraScript = join(here, '..', 'fixtures', 'flight_screens', 'make_flight_screens.py');
const shotDir = process.env.NORVA_E2E_SHOTS ?? join(binDir, '..', 'e2e-screenshots');

describe('the map shows what was chosen', () => {
  let root, expected, camera, trap, norva, main, importFlight;
  const local = () => join(root, 'local');
  const item = (pane, label) => `[data-pane="${pane}"] [data-flight="${label}"]`;
  const shown = () => main.evaluate(() => window.__norvaMosaic.shown());
  const puzzleState = (label) => main.$eval(`${item('local', label)} .puzzle`, (e) => Number(e.dataset.puzzleState));
  // Each test starts on the Local tab, whatever the one before it left open.
  const localTab = async () => {
    await main.click('[data-tab="1"]');
    await main.waitForSelector('[data-pane="local"]');
  };
  const logText = () => { try { return readFileSync(join(root, 'data', 'logs', 'norva.log'), 'utf8'); } catch { return ''; } };

  async function screenshot(name) {
    mkdirSync(shotDir, { recursive: true });
    await main.screenshot({ path: join(shotDir, `map-state-${name}.png`), type: 'png' });
  }

  const lookAt = (lon, lat, height) => lookAtOn(main, lon, lat, height);

  // Read from the map's own collections: the pickable row points by flight, and the flight markers
  // and labels that are drawn (shown, within their display distance, on the near side of the globe).
  const onMap = () => main.evaluate(() => {
    const scene = window.norvaMap.viewer.scene;
    const eye = scene.camera.positionWC;
    const occluder = new Cesium.EllipsoidalOccluder(Cesium.Ellipsoid.WGS84, eye);
    const rows = {};
    const markers = [];
    const labels = [];
    const drawnAt = (p) => {
      const condition = p.distanceDisplayCondition;
      const d = Cesium.Cartesian3.distance(eye, p.position);
      if (!p.show || (condition && (d < condition.near || d > condition.far))) return null;
      const xy = Cesium.SceneTransforms.wgs84ToWindowCoordinates(scene, p.position);
      return xy ? { x: xy.x, y: xy.y, behind: !occluder.isPointVisible(p.position) } : null;
    };
    const walk = (collection) => {
      for (let i = 0; i < collection.length; i++) {
        const p = collection.get(i);
        if (p instanceof Cesium.PrimitiveCollection) { walk(p); continue; }
        if (p instanceof Cesium.PointPrimitiveCollection) {
          if (!p.show) continue;
          for (let j = 0; j < p.length; j++) {
            const point = p.get(j);
            if (point.id?.row) rows[point.id.flightId] = (rows[point.id.flightId] ?? 0) + 1;
            else { const at = drawnAt(point); if (at) markers.push(at); }
          }
        } else if (p instanceof Cesium.LabelCollection) {
          if (!p.show) continue;
          for (let j = 0; j < p.length; j++) {
            const label = p.get(j);
            const at = drawnAt(label);
            if (at) labels.push({ ...at, text: label.text });
          }
        }
      }
    };
    walk(scene.primitives);
    return { rows, markers, labels };
  });

  const clearNotices = () => main.evaluate(() => document.querySelectorAll('.ant-message-notice').forEach((e) => e.remove()));
  // Every notice the page shows from now on, kept even after it has gone (those on screen are
  // taken off first).
  const watchNotices = () => main.evaluate(() => {
    document.querySelectorAll('.ant-message-notice').forEach((e) => e.remove());
    window.__notices = [];
    window.__noticeWatch?.disconnect();
    const seen = new WeakSet();
    window.__noticeWatch = new MutationObserver(() => {
      for (const e of document.querySelectorAll('.ant-message-notice-content')) {
        if (seen.has(e)) continue;
        seen.add(e);
        window.__notices.push(e.textContent.trim());
      }
    });
    window.__noticeWatch.observe(document.body, { childList: true, subtree: true, characterData: true });
  });
  const notices = () => main.evaluate(() => window.__notices);

  before(async () => {
    ({ root, expected } = mosaicFixture('norva-map-state-e2e-', mosaicScript));
    // A third flight like the second, for a second way the runtime can end.
    cpSync(join(local(), '0506_F032'), join(local(), '0506_F033'), { recursive: true });
    renameSync(join(local(), '0506_F033', '0506_F032.txt'), join(local(), '0506_F033', '0506_F033.txt'));
    const made = spawnSync('/usr/bin/python3', [cameraScript, join(root, 'camera')], { encoding: 'utf8' });
    assert.equal(made.status, 0, made.stderr);
    camera = JSON.parse(readFileSync(join(root, 'camera', 'expected.json'), 'utf8'));
    mkdirSync(join(root, 'volumes'));
    // The runtime's stand-in: 0506_F031 ends well with the fixture's tiles and tile set; 0506_F032
    // writes the finishing line itself and exits 3; 0506_F033 exits 0 without any output.
    const knobs = [`result=${join(root, 'result')}`, 'claim_finished@0506_F032', 'exit=3@0506_F032', 'no_output@0506_F033'];
    ({ norva, main, trap, importFlight } = await startSignedIn({
      root, binDir, webDist, env: { NORVA_MAPPER_KNOBS: knobs.join(',') },
      args: ['--volumes', join(root, 'volumes'), '--camera-configs', join(root, 'camera', 'camera_configs.json')],
    }));
    for (const label of ['0506_F031', '0506_F032', '0506_F033']) await importFlight(join(local(), label), label);
    renameSync(join(root, 'camera', 'staging', camera.disk), join(root, 'volumes', camera.disk));
    await until('the camera flights on the map', () => main.evaluate(
      () => window.__norvaShapes.ids().filter((id) => id.startsWith('0-')).length === 2), 60000);
    // The camera's arrival opens the Camera tab: back to the Local one.
    await main.click('[data-tab="1"]');
    await main.waitForSelector(item('local', '0506_F031'));
  });

  after(() => stopSession({ norva, trap, root }));

  test('a local flight and then a camera flight selected: the map shows the camera flight alone', async () => {
    const cameraLabel = camera.labels.NORVA_0013;
    await main.click(`${item('local', '0506_F031')} .label`);
    const localId = await until('the local flight\'s rows on the map', async () => {
      const ids = Object.keys((await onMap()).rows);
      return ids.length === 1 && ids[0].startsWith('1-0506_F031-') ? ids[0] : null;
    });
    assert.deepEqual((await onMap()).rows, { [localId]: expected.rows });
    // Its row opens the pop-up.
    const { lat, lon } = expected.centre;
    await lookAt(lon, lat, 600);
    const [rowLat, rowLon] = expected.rowPositions[1];
    const [x, y] = await onScreen(main, rowLon, rowLat);
    await main.mouse.click(x, y);
    await main.waitForSelector('[data-key="photoPopup"]');

    await main.click('[data-tab="0"]');
    await main.waitForSelector(item('camera', cameraLabel));
    await main.click(`${item('camera', cameraLabel)} .label`);
    // Only the camera flight's rows are points to pick, its outline alone is drawn wide, and the
    // local flight's pop-up is gone.
    const cameraId = await until('the camera flight\'s rows alone', async () => {
      const ids = Object.keys((await onMap()).rows);
      return ids.length === 1 && ids[0].startsWith('0-') ? ids[0] : null;
    }).catch(async (e) => { throw new Error(`${e.message}: ${JSON.stringify((await onMap()).rows)}`); });
    assert.deepEqual(await main.evaluate(() => {
      const { selected, selectedOutline } = window.__norvaShapes.summary();
      return { selected, selectedOutline };
    }), { selected: cameraId, selectedOutline: true });
    await main.waitForFunction(() => !document.querySelector('[data-key="photoPopup"]'));
    assert.equal(await main.$$eval('[data-pane="camera"] .flight-item.active', (els) => els.length), 1);
    await main.click('[data-tab="1"]');
    await main.waitForSelector(item('local', '0506_F031'));
    assert.equal(await main.$$eval('[data-pane="local"] .flight-item.active', (els) => els.length), 0);
  });

  test('a runtime that claims success and exits 3, and one that exits 0 without output: one failure each, no success', async () => {
    await localTab();
    // The reason in the interface language; the log keeps its own text.
    for (const [label, reason] of [['0506_F032', 'exited with code 3'], ['0506_F033', 'ended without any 2D tiles or 3D tile set']]) {
      await watchNotices();
      await main.click(`${item('local', label)} [data-key="generatePuzzle"]`);
      await until(`the job of ${label} failed`, async () => (await puzzleState(label)) === 4, 60000);
      // The failure is the job's last message: every message of the job has been handled.
      await until('the failure notice', async () => (await notices()).some((n) => n.includes('Failed to generate model')));
      const seen = await notices();
      assert.deepEqual(seen.filter((n) => n.includes('successful')), [], `${label}: ${seen.join(' | ')}`);
      const failures = seen.filter((n) => n.includes('Failed to generate model'));
      assert.equal(failures.length, 1, `${label}: ${seen.join(' | ')}`);
      assert.ok(failures[0].includes(reason), failures[0]);
      assert.equal(await main.$(`${item('local', label)} [data-key="clearPuzzle"]`), null);
      assert.equal((await shown()).folder, null);
    }
    assert.match(logText(), /拼图进程正常结束但没有生成结果:[^\n]*0506_F033/);
    assert.match(logText(), /拼图进程异常退出,退出码:3/);
  });

  test('Globe unticked on a shown mosaic, then the flight deleted: the globe shows again', async () => {
    await localTab();
    await watchNotices();
    await main.click(`${item('local', '0506_F031')} [data-key="generatePuzzle"]`);
    await until('the success notice', async () => (await notices()).some((n) => n.includes('2D/3D generation successful!')), 60000);
    await until('the 2-D layer', async () => (await shown()).plane === 'shown', 60000);
    await main.waitForSelector('[data-key="mosaicGlobe"]');
    // The notices at the top of the window may lie over the switches.
    await clearNotices();
    await main.click('[data-key="mosaicGlobe"]');
    await until('the globe hidden', async () => (await shown()).globe === false);
    await main.click(`${item('local', '0506_F031')} [data-key="pickFlight"]`);
    await main.click('[data-pane="local"] [data-key="clearFlight"]');
    await main.waitForSelector('[data-view="delete"]');
    await main.click('[data-key="startCleaning"]');
    await until('the flight and its output removed', () => !existsSync(join(local(), '0506_F031'))
      && !existsSync(join(local(), 'preview', '0506_F031')), 60000);
    await main.waitForFunction(() => !document.querySelector('[data-key="mosaicSwitches"]'));
    await until('the globe shown', () => main.evaluate(() => window.norvaMap.viewer.scene.globe.show));
    assert.deepEqual(await shown(), { folder: null, plane: 'none', solid: 'none', globe: true, pointSize: null });
    await screenshot('globe-after-deletion');
  });

  test('flight markers and labels: none from the far side of the globe, none piled up; the lens counts apart, in both languages', async () => {
    await localTab();
    const { lat, lon } = expected.centre;
    // A five-lens flight as the back end sends a local flight: each lens's counts in a cell of its own.
    await main.evaluate(async () => {
      const row = (camera, i) => ({ camera, group: String(i).padStart(5, '0'), lat: 40.01 + i * 1e-5, lon: 116.01, abs_alt: 150,
        rlt_alt: 100, q: 50, date: '2024.05.06', time: '10.20.30', includes: true, filter: false, file_name: `P_${camera}_${i}.JPG` });
      await window.norva.emit('addLocalFlightByJson', [{
        id: '1-0507_F050-1', label: '0507_F050', path: '/nowhere/0507_F050', tabModuleType: 1, cameraMode: 3,
        createTime: 1715062030000, dateTime: '10:20', size: 1e9, photoNumber: 100, copyState: 2,
        posRecord: [1, 2, 3, 4, 5].map((camera) => Array.from({ length: 20 }, (_, i) => row(camera, i))),
      }]);
    });
    await main.waitForSelector(item('local', '0507_F050'));
    const piled = (labels) => labels.flatMap((a, i) => labels.slice(i + 1)
      .filter((b) => Math.abs(a.x - b.x) < 60 && Math.abs(a.y - b.y) < 12).map((b) => `${a.text} on ${b.text}`));
    for (const lang of ['EN', 'CN']) {
      if (lang === 'CN') {
        await main.click('.menu[data-key="settings"] .menu-title');
        await main.waitForSelector('.menu[data-key="settings"] .entry[data-key="CN"]');
        await main.evaluate(() => document.querySelector('.menu[data-key="settings"] .entry[data-key="CN"]').click());
        await main.waitForFunction(() => document.querySelector('[data-tab="1"]').textContent.trim() === '本地');
      }
      // From above the flights: their labels one apart from another, the overlapping ones taken by a
      // cluster marker with their count.
      await lookAt(lon, lat, 150000);
      const above = await until('the markers laid out', async () => {
        const now = await onMap();
        return now.labels.length > 0 && now.labels.some((l) => /^\d+$/.test(l.text)) ? now : null;
      });
      assert.deepEqual(piled(above.labels), [], JSON.stringify(above.labels));
      await screenshot(`clusters-${lang}`);
      // From the other side of the earth nothing of theirs is drawn.
      await lookAt(lon - 180, -lat, 12000000);
      const behind = await onMap();
      assert.deepEqual([...behind.markers, ...behind.labels].filter((m) => m.behind), [], JSON.stringify(behind));
      await screenshot(`far-side-${lang}`);
      // Each count of each lens in a cell of its own.
      const cells = await main.$$eval(`${item('local', '0507_F050')} [data-key="lensCounts"] tr`, (rows) => rows.map((r) => [...r.children].map((c) => {
        // Where the cell's text is drawn, not the cell.
        const range = document.createRange();
        range.selectNodeContents(c);
        const box = range.getBoundingClientRect();
        return { text: c.textContent.trim(), left: box.left, right: box.right };
      })));
      assert.deepEqual(cells.slice(1, 3).map((row) => row.slice(1).map((c) => c.text)), [Array(5).fill('20'), Array(5).fill('20')]);
      for (const row of cells) {
        for (let i = 2; i < row.length; i++) assert.ok(row[i].left - row[i - 1].right >= 6, JSON.stringify(row));
      }
      await main.$eval(item('local', '0507_F050'), (e) => e.scrollIntoView());
      await screenshot(`lens-counts-${lang}`);
    }
  });
});
