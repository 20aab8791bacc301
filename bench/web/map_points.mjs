// Map timings, run by hand (xvfb-run -a node bench/web/map_points.mjs from the top folder, default
// preset built): in norva's main window, the p95 frame time while the globe is panned over an empty
// area, then a camera flight of 50,000 POS rows arrives as one `readFlightFiles` event; measured:
// the time from the event's arrival until all its points are on the globe, and the p95 frame time
// while the same pan runs over the drawn flight (the goal: within 1.5 times the empty globe's).
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { cleanup, norvaPath, start } from '../../tests/e2e/lib/harness.mjs';

const ROWS = 50000;
const dist = join(process.cwd(), 'web', 'dist');
const data = tempData();
const norva = await start(norvaPath, ['--data-dir', data, '--web-root', dist]);

function tempData() {
  const dir = join(process.env.TMPDIR ?? '/tmp', `norva-bench-map-${process.pid}`);
  mkdirSync(join(dir, 'userData', 'settings'), { recursive: true });
  writeFileSync(join(dir, 'userData', 'settings', 'settings.json'),
    JSON.stringify({ language: 'EN', theme: 'Dark', skip_login: false, user_info: { id: 1, token: 'bench', role: 0 } }));
  return dir;
}

try {
  const main = await norva.page('main');
  await main.waitForFunction(() => window.__norvaGlobe?.viewer, { timeout: 60000 });
  const result = await main.evaluate(async (rowCount) => {
    const globe = window.__norvaGlobe;
    const { viewer } = globe;
    const C = window.Cesium;
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    const view = () => viewer.camera.setView({ destination: C.Cartesian3.fromDegrees(116.02, 39.98, 6000), orientation: { heading: 0, pitch: C.Math.toRadians(-90), roll: 0 } });
    // Pans east then back for `frames` frames; answers the 95th percentile of the frame times.
    const pan = async (frames) => {
      view();
      for (let i = 0; i < 30; i++) await frame();
      const times = [];
      let last = await frame();
      for (let i = 0; i < frames; i++) {
        viewer.camera.moveRight(i < frames / 2 ? 40 : -40);
        const now = await frame();
        times.push(now - last);
        last = now;
      }
      times.sort((a, b) => a - b);
      return times[Math.floor(times.length * 0.95)];
    };
    const drawnPoints = () => {
      let n = 0;
      const prims = viewer.scene.primitives;
      for (let i = 0; i < prims.length; i++) {
        const p = prims.get(i);
        if (p instanceof C.PointPrimitiveCollection) n += p.length;
      }
      return n;
    };
    const emptyP95 = await pan(240);
    await window.norva.emit('handleUsb', true);
    const side = Math.ceil(Math.sqrt(rowCount));
    const rows = Array.from({ length: rowCount }, (_, i) => ({
      id: String(i + 1).padStart(5, '0'), camera: 3, group: String(i + 1).padStart(5, '0'),
      lat: 39.96 + Math.floor(i / side) * 4e-4 / side * 100, lon: 116.0 + (i % side) * 4e-4 / side * 100,
      abs_alt: 150, rlt_alt: 100, q: 50, date: '2024.05.06', time: '10.20.30', includes: true, path: `/bench/X_${i}.JPG`,
    }));
    let arrived = 0;
    window.norva.listen('readFlightFiles', () => { arrived = arrived || performance.now(); });
    await window.norva.emit('readFlightFiles', [[{ camera: 0, path: '/media/bench/NORVA-1/DCIM/NORVA_0001/POS_0001.txt', size: 1 }], rows, []]);
    while (drawnPoints() < rowCount) await frame();
    const drawnMs = performance.now() - arrived;
    const flightP95 = await pan(240);
    return { rows: rowCount, drawnMs, emptyP95, flightP95, ratio: flightP95 / emptyP95 };
  }, ROWS);
  console.log(JSON.stringify(result));
} finally {
  await norva.stop();
  cleanup(data);
}
