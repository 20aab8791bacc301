// Dragging a corner of a 200-corner area in the route editor of the real norva, run by hand
// (xvfb-run -a -s "-screen 0 1920x1080x24" node bench/web/route_drag.mjs, from the repository root,
// after building the default preset): frame intervals while idle and while dragging (the line is
// regenerated on release only). Prints their medians and maxima; the goal is a drag median within
// 1.5× the idle one and no interval over 100 ms.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { cleanup, norvaPath, sleep, start, tempDir, until } from '../../tests/e2e/lib/harness.mjs';

const CORNERS = 200;
const dir = tempDir('norva-bench-route-');
const fx = join(dir, 'fx');
execFileSync('/usr/bin/python3', [join('tests', 'fixtures', 'route', 'make_route_e2e.py'), fx]);
const ring = Array.from({ length: CORNERS + 1 }, (_, i) => {
  const a = (2 * Math.PI * (i % CORNERS)) / CORNERS;
  return `${110 + 0.004 * Math.cos(a)},${30 + 0.0035 * Math.sin(a)},0`;
}).join(' ');
const area = join(dir, 'ring.kml');
writeFileSync(area, `<kml xmlns="http://www.opengis.net/kml/2.2"><Placemark><Polygon><outerBoundaryIs><LinearRing><coordinates>${ring}</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark></kml>`);
const answers = join(dir, 'answers.jsonl');
writeFileSync(answers, JSON.stringify(area) + '\n');

const norva = await start(norvaPath, ['--data-dir', join(fx, 'data'), '--resources', join(fx, 'res')],
  { env: { NORVA_TEST_DIALOG_ANSWERS: answers, NORVA_WEB_ROOT: '' } });
try {
  const main = await norva.page('main');
  await until('the globe', () => main.evaluate(() => !!window.norvaMap?.viewer), 60000);
  await main.evaluate(() => { location.hash = '#/section'; });
  await main.waitForSelector('[data-tab="3"]');
  await main.click('[data-tab="3"]');
  await main.click('[data-key="newTask"]');
  await main.waitForSelector('[data-key="newTaskOk"]');
  await main.click('[data-key="newTaskOk"]');
  await main.waitForSelector('[data-key="importArea"]');
  await main.click('[data-key="importArea"]');
  const idle = (state) => until(state, () => main.$eval('[data-key="waylineEditor"]', (e, s) => e.dataset.state === s && e.getAttribute('aria-busy') === 'false', state), 120000);
  await idle('edit');
  await main.click('[data-key="editArea"]');
  await idle('drawing');
  await main.evaluate(() => window.norvaMap.viewer.camera.setView({ destination: Cesium.Cartesian3.fromDegrees(110, 30, 2500) }));
  await sleep(1000);
  // frame intervals from the page's animation frames
  const record = (ms) => main.evaluate((ms) => new Promise((resolve) => {
    const times = [];
    const tick = (t) => { times.push(t); if (t - times[0] < ms) requestAnimationFrame(tick); else resolve(times.slice(1).map((x, i) => x - times[i])); };
    requestAnimationFrame(tick);
  }), ms);
  const idleIntervals = await record(3000);
  const [x0, y0] = await main.evaluate(() => {
    const v = window.norvaMap.viewer;
    const p = Cesium.SceneTransforms.wgs84ToWindowCoordinates(v.scene, Cesium.Cartesian3.fromDegrees(110.004, 30, 0));
    const b = v.scene.canvas.getBoundingClientRect();
    return [b.left + p.x, b.top + p.y];
  });
  const dragging = record(3000);
  await main.mouse.move(x0, y0);
  await main.mouse.down();
  for (let i = 1; i <= 60; i++) {
    await main.mouse.move(x0 + i * 2, y0 + i);
    await sleep(40);
  }
  await main.mouse.up();
  const dragIntervals = await dragging;
  const stats = (xs) => {
    const sorted = [...xs].sort((a, b) => a - b);
    return { frames: xs.length, median: sorted[Math.floor(xs.length / 2)].toFixed(1), max: sorted[xs.length - 1].toFixed(1) };
  };
  console.log(JSON.stringify({ corners: CORNERS, idle: stats(idleIntervals), drag: stats(dragIntervals) }));
} finally {
  await norva.stop();
  cleanup(dir);
}
