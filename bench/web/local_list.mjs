// Flight screen timings, run by hand (xvfb-run -a node bench/web/local_list.mjs [scroll step, px a
// frame: 400] from the top folder, default preset built; RUNS=n, default 5, each in a new norva):
// in norva's main window, 500 local flights of 5 × 20 rows arrive as one `addLocalFlightByJson`
// event sent by the back end. Measured, as the median of the runs: the time from the back end
// sending the event (the web engine's own log line of the message, one bridge hop before the page;
// see sentAt) until the Local tab shows the list (its first items, with the count of 500), also from
// the event's arrival in the page, and until the last flight is shown once the list is scrolled to
// its end; the longest task that held up the page while the list was scrolled (a step a frame) and
// in the second after it (the map draws what waited for the scrolling to end); the longest task
// while copy progress events arrive every 100 ms; the median time of a map frame while it is panned
// over the drawn flights. The page hands the flights to the program (plugin:event|emit), which sends
// them back as every back-end event goes; that first hop comes before the back end's send and is not
// counted. Long-task entries reach the observer late: each phase waits a second before its longest
// task is read.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { cleanup, norvaPath, start, tempDir } from '../../tests/e2e/lib/harness.mjs';

const dist = join(process.cwd(), 'web', 'dist');
const scrollStep = Number(process.argv[2] ?? 400);
const RUNS = Number(process.env.RUNS ?? 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// The web engine logs every bridge message it sends or receives, stamped to the millisecond.
const messageLog = {
  QT_LOGGING_RULES: 'qt.webengine.webchanneltransport.debug=true',
  QT_MESSAGE_PATTERN: '%{if-category}[%{category}][%{time yyyy-MM-ddTHH:mm:ss.zzz}]%{endif} %{message}',
};

// When the program sent the event to the main window's page, in ms since the epoch like the page's
// performance.timeOrigin + performance.now(): `start` is the stamp of the event's own log line, taken
// before the program writes that line (5 MB here) and hands the message to the engine; `handedOver`
// the stamp of the next message sent, after both. The time the page waited lies between the two.
function sentAt(log, event) {
  const lines = log.split('\n').filter((l) => l.includes('sending webchannel message'));
  const at = lines.findIndex((l) => l.includes(`{"args":["${event}",`));
  const stamp = (line) => {
    const found = line && /\]\[(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})\]/.exec(line);
    if (!found) throw new Error(`no log line of the program sending ${event} and the message after it`);
    return new Date(found[1]).getTime(); // local time, as the log writes it
  };
  return { start: stamp(lines[at]), handedOver: stamp(lines[at + 1]) };
}

async function oneRun() {
  const data = tempDir('norva-bench-list-');
  mkdirSync(join(data, 'userData', 'settings'), { recursive: true });
  writeFileSync(join(data, 'userData', 'settings', 'settings.json'),
    JSON.stringify({ language: 'EN', theme: 'Dark', skip_login: false, user_info: { id: 1, token: 'bench', role: 0 } }));
  // The log goes to a file: a pipe would hold the program up while it writes the 5 MB lines.
  const log = join(data, 'messages.log');
  const norva = await start('/bin/sh', ['-c', `exec "$0" "$@" 2>"${log}"`, norvaPath, '--data-dir', data, '--web-root', dist],
    { env: messageLog });
  try {
    const main = await norva.page('main');
    await main.waitForSelector('[data-pane="local"]', { timeout: 60000 });
    const result = await pageRun(main);
    const sent = sentAt(readFileSync(log, 'utf8'), 'addLocalFlightByJson');
    return {
      listedMs: result.listedAt - sent.start, listedAfterHandOverMs: result.listedAt - sent.handedOver, fromArrivalMs: result.listedAt - result.arrivedAt, lastItemMs: result.lastItemAt - sent.start,
      listLongest: result.listLongest, scrollLongest: result.scrollLongest, afterScrollLongest: result.afterScrollLongest,
      progressLongest: result.progressLongest, panFrameMs: result.panFrameMs,
    };
  } finally {
    await norva.stop();
    cleanup(data);
  }
}

async function pageRun(main) {
  return main.evaluate(async (scrollStep) => {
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
    const now = () => performance.timeOrigin + performance.now(); // ms since the epoch
    let arrivedAt = 0;
    window.norva.listen('addLocalFlightByJson', () => { arrivedAt = arrivedAt || now(); });
    const until = (done) => new Promise((resolve) => {
      const check = () => (done() ? resolve() : requestAnimationFrame(check));
      check();
    });
    // Watched from before the hand-over, so that a list drawn before the call's answer is seen then.
    const emitted = window.norva.emit('addLocalFlightByJson', flights);
    await until(() => document.querySelector('[data-pane="local"] [data-count="500"] [data-flight]') !== null);
    const listedAt = now();
    await emitted;
    // The end of the list: scrolled to the bottom, the last flight is there.
    document.querySelector('.sidebar').scrollTop = 1e9;
    await until(() => document.querySelector('[data-pane="local"] [data-flight="0506_F499"]') !== null);
    const lastItemAt = now();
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
    return { listedAt, arrivedAt, lastItemAt, listLongest, scrollLongest, afterScrollLongest, progressLongest, panFrameMs };
  }, scrollStep);
}

const runs = [];
for (let i = 0; i < RUNS; i++) runs.push(await oneRun());
const summary = Object.fromEntries(Object.keys(runs[0]).map((key) => [key, Math.round(median(runs.map((r) => r[key])) * 10) / 10]));
console.log(JSON.stringify({ runs: RUNS, medians: summary, each: runs.map((r) => Math.round(r.listedMs)) }));
