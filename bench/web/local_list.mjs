// Flight screen timings, run by hand (xvfb-run -a node bench/web/local_list.mjs [scroll step, px a
// frame: 400] from the top folder, default preset built): in norva's main window, 500 local flights
// of 5 × 20 rows arrive as one `addLocalFlightByJson` event; measured: time until the Local tab shows
// the list (its first items, with the count of 500; from the emit, and from the event's arrival back
// in the page), until the
// last flight is shown once the list is scrolled to its end (from the arrival), the longest task that
// held up the page while the list was scrolled (a step a frame) and in the second after it
// (the map draws what waited for the scrolling to end), and the longest task while copy progress
// events arrive every 100 ms, and the median time of a map frame while it is panned over the drawn
// flights. Long-task entries reach the observer late: each phase waits a second before its longest
// task is read.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { cleanup, norvaPath, start, tempDir } from '../../tests/e2e/lib/harness.mjs';

const dist = join(process.cwd(), 'web', 'dist');
const scrollStep = Number(process.argv[2] ?? 400);
const data = tempDir('norva-bench-list-');
mkdirSync(join(data, 'userData', 'settings'), { recursive: true });
writeFileSync(join(data, 'userData', 'settings', 'settings.json'),
  JSON.stringify({ language: 'EN', theme: 'Dark', skip_login: false, user_info: { id: 1, token: 'bench', role: 0 } }));
const norva = await start(norvaPath, ['--data-dir', data, '--web-root', dist]);
try {
  const main = await norva.page('main');
  await main.waitForSelector('[data-pane="local"]', { timeout: 60000 });
  const result = await main.evaluate(async (scrollStep) => {
    const longest = { value: 0 };
    const tasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        longest.value = Math.max(longest.value, e.duration);
        tasks.push([e.startTime, e.duration]);
      }
    }).observe({ type: 'longtask', buffered: false });
    // The longest task that held up the page between two moments.
    const longestBetween = (from, to) => Math.max(0, ...tasks.filter(([s, d]) => s < to && s + d > from).map(([, d]) => d));
    const row = (f, camera, i) => ({ camera, group: String(i).padStart(5, '0'), lat: 40 + f * 1e-3 + i * 1e-5, lon: 116 + camera * 1e-5,
      abs_alt: 150, rlt_alt: 100, q: 50, date: '2024.05.06', time: '10.20.30', includes: true, filter: false, file_name: `X_${i}.JPG` });
    const flights = Array.from({ length: 500 }, (_, f) => ({
      id: `1-F${f}-1`, label: `0506_F${String(f).padStart(3, '0')}`, path: `/data/0506_F${f}`, tabModuleType: 1, cameraMode: 3,
      createTime: 1714962030000 + f, dateTime: '10:20', size: 1e9, photoNumber: 100, copyState: 2,
      posRecord: Array.from({ length: 100 }, (_, k) => row(f, (k % 5) + 1, Math.floor(k / 5))),
    }));
    let arrived = 0;
    window.norva.listen('addLocalFlightByJson', () => { arrived = arrived || performance.now(); });
    const t0 = performance.now();
    await window.norva.emit('addLocalFlightByJson', flights);
    const until = (done) => new Promise((resolve) => {
      const check = () => (done() ? resolve() : requestAnimationFrame(check));
      check();
    });
    await until(() => document.querySelector('[data-pane="local"] [data-count="500"] [data-flight]') !== null);
    const listedMs = performance.now() - t0;
    const fromArrivalMs = performance.now() - arrived;
    // The end of the list: scrolled to the bottom, the last flight is there.
    document.querySelector('.sidebar').scrollTop = 1e9;
    await until(() => document.querySelector('[data-pane="local"] [data-flight="0506_F499"]') !== null);
    const lastItemMs = performance.now() - arrived;
    document.querySelector('.sidebar').scrollTop = 0;
    const settle = () => new Promise((r) => setTimeout(r, 1000));
    await settle();
    const listLongest = longest.value;
    longest.value = 0;
    const side = document.querySelector('.sidebar');
    const scrollStart = performance.now();
    // From the top, where it is, a step down each frame until it is at the end.
    let scrollEnd = scrollStart;
    for (;;) {
      const before = side.scrollTop;
      side.scrollTop = before + scrollStep;
      if (side.scrollTop === before) break;
      await new Promise((r) => requestAnimationFrame(r));
      scrollEnd = performance.now();
    }
    await settle();
    const scrollLongest = longestBetween(scrollStart, scrollEnd);
    const afterScrollLongest = longestBetween(scrollEnd, performance.now());
    longest.value = 0;
    for (let i = 1; i <= 50; i++) {
      await window.norva.emit('progress', { progress_type: 0, copied_bytes: i * 10, total_bytes: 500 * 1024 * 1024, timestamp: i * 100, progress_state: 0, tab: 0 });
      await new Promise((r) => setTimeout(r, 100));
    }
    await settle();
    const progressLongest = longest.value;
    // The map's frame over the 500 flights once they are drawn, while it is panned.
    await new Promise((r) => setTimeout(r, 5000));
    const viewer = window.norvaMap.viewer;
    viewer.camera.setView({ destination: Cesium.Cartesian3.fromDegrees(116, 40.25, 60000) });
    const frames = [];
    for (let i = 0; i < 21; i++) {
      viewer.camera.moveRight(200);
      const t = performance.now();
      viewer.scene.requestRender();
      viewer.render();
      frames.push(performance.now() - t);
      await new Promise((r) => requestAnimationFrame(r));
    }
    const panFrameMs = frames.sort((a, b) => a - b)[10];
    return { listedMs, fromArrivalMs, lastItemMs, listLongest, scrollLongest, afterScrollLongest, progressLongest, panFrameMs };
  }, scrollStep);
  console.log(JSON.stringify(result));
} finally {
  await norva.stop();
  cleanup(data);
}
