// The flight screens in the real norva: a single-disk camera on the volume double (its first
// exposures on the ground), a local flight folder, the configuration row and the Settings.toml
// switches, file dialogs answered by the test hook, the mapping runtime's stand-in. Copies and
// deletions run for real; a copy is held at a known point by a named pipe in place of a raw photo
// (the copy blocks opening it until the test opens its other end). Payloads the back end cannot be
// made to send (hours-long copies, a speed of 0) are emitted from the page while a copy is held.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import {
  closeSync, constants, existsSync, mkdirSync, openSync, readdirSync, readFileSync, renameSync, rmSync, statSync,
  writeFileSync,
} from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { cleanup, norvaPath, sleep, start, tempDir, until } from './lib/harness.mjs';
import { startTrap } from './lib/trap.mjs';
import { sidePanelControls } from './lib/side_panel.mjs';
import { resourcesWithMapperStandin } from './lib/resources.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const binDir = process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin');
const webDist = process.env.NORVA_WEB_DIST ?? join(here, '..', '..', 'web', 'dist');
const fixture = join(here, '..', 'fixtures', 'flight_screens', 'make_flight_screens.py');
const shotDir = join(binDir, '..', 'e2e-screenshots');
const MIB = 1024 * 1024;
const LENS = 'Down'; // the down lens's photo-group folder under "EN"

const hash = (page) => page.evaluate(() => location.hash);
const texts = (page, selector) => page.$$eval(selector, (els) => els.map((e) => e.textContent.trim()));
const flightItem = (pane, label) => `[data-pane="${pane}"] [data-flight="${label}"]`;

async function screenshot(page, name) {
  mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: join(shotDir, `flight-${name}.png`), type: 'png' });
}

// The panel's texts as the progress arithmetic gives them for one payload.
function expectedPanel(payload, heldTotalMb) {
  const copied = payload.progress_type === 0 ? payload.copied_bytes : payload.copied_bytes / MIB;
  const total = payload.progress_type === 0 && payload.total_bytes !== null ? payload.total_bytes / MIB : heldTotalMb;
  // A copy that counts its photos shows the photos copied of all; otherwise the bytes.
  const photos = payload.total_photos > 0 ? Math.floor((Math.min(payload.copied_photos, payload.total_photos) * 100) / payload.total_photos) : null;
  const percent = photos ?? (total > 0 ? Math.min(100, Math.floor((copied / total) * 100)) : 0);
  const speed = payload.timestamp > 0 ? Math.floor((copied / payload.timestamp) * 1000) : 0;
  const time = (s) => (s < 60 ? `${Math.max(0, Math.floor(s))}s` : `${Math.floor(s / 60)}min ${Math.floor(s) % 60}s`);
  const remaining = speed > 0 ? time(Math.max(0, Math.floor((total - copied) / speed))) : '--';
  return { percent: `${percent}%`, speed: String(speed), remaining, elapsed: time(payload.timestamp / 1000) };
}

async function panel(page, bar) {
  return page.$eval(`[data-bar="${bar}"]`, (el) => ({
    percent: el.querySelector('[data-key="progressPercent"]').textContent.trim(),
    speed: el.querySelector('[data-key="progressSpeed"]').textContent.trim(),
    remaining: el.querySelector('[data-key="progressRemaining"]').textContent.trim(),
    elapsed: el.querySelector('[data-key="progressElapsed"]').textContent.trim(),
  }));
}

// Every progress payload with what the panel showed for it once the page had drawn it.
async function logProgress(page) {
  await page.evaluate(() => {
    window.__progress = [];
    window.__pairs = [];
    const read = (el, key) => el?.querySelector(`[data-key="${key}"]`)?.textContent.trim() ?? null;
    window.norva.listen('progress', (e) => {
      window.__progress.push(e.payload);
      // The window's own listener ran first; its change is on screen after the render's microtask.
      Promise.resolve().then(() => Promise.resolve()).then(() => {
        const el = document.querySelector(e.payload?.progress_type === 1 ? '[data-bar="local"]' : '[data-bar="camera"]');
        window.__pairs.push({
          payload: e.payload,
          // A copy that ended early (6 cancelled, 7 interrupted) keeps the figures it had.
          panel: el && !['6', '7'].includes(el.dataset.barState) ? { percent: read(el, 'progressPercent'), speed: read(el, 'progressSpeed'),
            remaining: read(el, 'progressRemaining'), elapsed: read(el, 'progressElapsed') } : null,
          title: read(el, 'progressTitle'),
        });
      });
    });
  });
}

// Each logged copy payload against the arithmetic: payloads without figures keep the figures of the
// one before, and the finishing one shows all done ("Copy Complete", 100%, nothing remaining).
// Returns the number of payloads with figures.
function checkCopyPairs(pairs, heldTotalMb) {
  let want = null;
  let figured = 0;
  for (const { payload, panel, title } of pairs) {
    if (payload.progress_type !== 0) continue;
    if (payload.copied_bytes !== null && payload.timestamp !== null) {
      want = expectedPanel(payload, heldTotalMb);
      figured += 1;
    }
    if (payload.progress_state === 2 && panel) {
      assert.equal(title, 'Copy Complete', JSON.stringify(payload));
      if (payload.copied_bytes === null) {
        assert.deepEqual({ percent: panel.percent, remaining: panel.remaining }, { percent: '100%', remaining: '0s' }, JSON.stringify(payload));
        if (want) assert.deepEqual({ speed: panel.speed, elapsed: panel.elapsed }, { speed: want.speed, elapsed: want.elapsed });
        continue;
      }
    }
    if (want && panel) assert.deepEqual(panel, want, JSON.stringify(payload));
  }
  return figured;
}

// A pane's footer button, once a copy or deletion of that tab has given the footer back.
async function footerClick(page, pane, key) {
  const selector = `[data-pane="${pane}"] [data-key="${key}"]`;
  await page.waitForSelector(selector, { visible: true });
  await page.click(selector);
}

// Confirms the confirmation on screen (closed ones may linger hidden in the page); answers its text.
const confirmShown = (page) => until('a confirmation on screen', () => page.evaluate(() => {
  const ok = [...document.querySelectorAll('.ant-modal [data-key="confirmOk"]')]
    .find((b) => b.offsetParent !== null && getComputedStyle(b.closest('.ant-modal-wrap') ?? b).display !== 'none');
  if (!ok) return false;
  const text = ok.closest('.ant-modal').textContent;
  ok.click();
  return text;
}));

const messageShown = (page, text) => until(`the message "${text}"`, () => page.evaluate(
  (t) => [...document.querySelectorAll('.ant-message, .ant-notification, .ant-modal')].some((e) => e.textContent.includes(t)), text));

function folderBytes(folder) {
  let sum = 0;
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const p = join(folder, entry.name);
    sum += entry.isDirectory() ? folderBytes(p) : statSync(p).size;
  }
  return sum;
}

describe('flight screens', () => {
  let root;
  let expected;
  let norva;
  let main;
  let trap;
  let answers;
  let smallMount = null;
  const volumes = () => join(root, 'volumes');
  const staging = () => join(root, 'staging');
  const target = () => join(root, 'target');
  const local = () => join(root, 'local');
  const answer = (value) => writeFileSync(answers, `${JSON.stringify(value)}\n`);
  let copyCommands = false;
  const logText = () => { try { return readFileSync(join(root, 'data', 'logs', 'norva.log'), 'utf8'); } catch { return ''; } };
  const logged = (text) => until(`the log line "${text}"`, () => logText().includes(text));
  const plug = () => renameSync(join(staging(), expected.disk), join(volumes(), expected.disk));
  const pull = () => renameSync(join(volumes(), expected.disk), join(staging(), expected.disk));
  const rawPhoto = (where) => join(where, expected.disk, 'DCIM', ...expected.raw);
  // The raw photo becomes a named pipe: a copy that reaches it waits there until released.
  const holdAtRawPhoto = () => {
    rmSync(rawPhoto(volumes()));
    assert.equal(spawnSync('mkfifo', [rawPhoto(volumes())]).status, 0);
  };
  // Opens the pipe's other end once the copy waits on it (or the copy has ended without reaching it).
  const release = (ended) => until('the held copy released', async () => {
    try {
      closeSync(openSync(rawPhoto(staging()), constants.O_WRONLY | constants.O_NONBLOCK));
      return true;
    } catch (e) {
      if (e.code !== 'ENXIO') throw e;
      return ended();
    }
  });
  const restoreRawPhoto = () => {
    rmSync(rawPhoto(staging()));
    writeFileSync(rawPhoto(staging()), 'raw photo');
  };
  const progressSeen = (what) => main.evaluate((w) => window.__progress.some((p) => p?.progress_type === 0 && p.progress_state === w), what);
  const clearProgressLog = () => main.evaluate(() => { window.__progress = []; window.__pairs = []; });
  const storedFlights = (prefix) => {
    const store = join(root, 'data', 'userData', 'flights');
    return existsSync(store) ? readdirSync(store).filter((n) => n.startsWith(prefix)) : [];
  };
  // The stored flight record that `match` picks (records may be kept wrapped in an object of one key).
  const storedRecord = (match) => {
    for (const name of storedFlights('')) {
      const text = JSON.parse(readFileSync(join(root, 'data', 'userData', 'flights', name), 'utf8'));
      for (const r of [text, ...Object.values(text)]) if (r && typeof r === 'object' && match(r)) return r;
    }
    throw new Error('no stored record matches');
  };
  // Rows of pos_info kept for a flight id.
  const copyRows = (id) => {
    const count = spawnSync('/usr/bin/python3', ['-c',
      'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(c.execute("select count(*) from pos_info where flight_id=?", (sys.argv[2],)).fetchone()[0])',
      join(root, 'data', 'norva.db'), id], { encoding: 'utf8' });
    assert.equal(count.status, 0, count.stderr);
    return Number(count.stdout);
  };
  const photosIn = (folder) => (existsSync(folder) ? readdirSync(folder).sort() : []);
  // Copy Flight for one camera flight into the target, confirming a clash when one is asked about.
  const copyToTarget = async (label, { clash = false } = {}) => {
    await main.click(`${flightItem('camera', label)} [data-key="pickFlight"]`);
    await footerClick(main, 'camera', 'copyFlight');
    await main.waitForSelector('[data-view="copy"]');
    answer(target());
    await main.click('[data-key="selectTarget"]');
    await until('the target', async () => (await texts(main, '[data-key="copyTarget"]'))[0] === target());
    await until('its free space', async () => Number.parseFloat((await texts(main, '[data-key="freeSpace"]'))[0]) > 0);
    const startedAt = Date.now();
    await main.click('[data-key="startCopying"]');
    if (clash) assert.match(await confirmShown(main), /The target folder has the following flights with the same name/);
    await until('the return to /section', async () => (await hash(main)) === '#/section');
    return startedAt;
  };
  // The back end posts a running payload for the first result more than 500 ms after the start: the
  // held raw photo is released after that, so its result brings one.
  const releaseWithPayload = async (startedAt) => {
    await sleep(Math.max(0, 700 - (Date.now() - startedAt)));
    await release(() => progressSeen(1));
    await until('the interruption reported', () => progressSeen(1));
    assert.ok(checkCopyPairs(await main.evaluate(() => window.__pairs), 0) >= 1, 'a running payload was checked');
  };
  // The copy held at the raw photo is ended by pulling the camera: the back end reports it interrupted.
  const pullHeldCopy = async (startedAt) => {
    pull();
    await main.waitForSelector('[data-pane="camera"][data-connected="false"]');
    // The pulled camera's flights (ids "0-…") leave the map.
    await until('the camera flights off the map', () => main.evaluate(() => window.__norvaShapes.ids().every((id) => !id.startsWith('0-'))));
    await releaseWithPayload(startedAt);
  };
  const interruptedRecord = (label) => ({
    id: `1-${label}-1`, label, path: join(target(), label), tabModuleType: 1, cameraMode: 3,
    createTime: new Date(2024, 4, 6, 10, 20, 30).getTime(), dateTime: '10:20', photoNumber: 5, size: 4096,
    copyState: 1, sn: expected.sn, model: 'NORVA 5810', drone: 'M300 RTK',
  });

  before(async () => {
    root = tempDir('norva-flight-e2e-');
    const made = spawnSync('/usr/bin/python3', [fixture, root], { encoding: 'utf8' });
    assert.equal(made.status, 0, made.stderr);
    expected = JSON.parse(readFileSync(join(root, 'expected.json'), 'utf8'));
    mkdirSync(volumes());
    mkdirSync(join(target(), expected.labels.NORVA_0012), { recursive: true });
    // Resources: the installed ones (Settings.toml with create_mrk and show_puzzle, the offset table)
    // and the mapping runtime's stand-in.
    const resources = resourcesWithMapperStandin(binDir, join(root, 'resources'));
    const data = join(root, 'data');
    mkdirSync(join(data, 'userData', 'settings'), { recursive: true });
    writeFileSync(join(data, 'userData', 'settings', 'settings.json'), JSON.stringify({ language: 'EN', theme: 'Dark', skip_login: false }));
    // A copy of the camera's first flight that was interrupted, stored as the program stores it.
    const stored = spawnSync(join(binDir, 'norva-invoke'), ['--data-dir', data], {
      input: `${JSON.stringify({ cmd: 'save_flight', args: { flights: [interruptedRecord(expected.labels.NORVA_0012)] } })}\n`, encoding: 'utf8',
    });
    assert.match(stored.stdout, /"ok":true/, stored.stdout + stored.stderr);
    answers = join(root, 'dialog-answers.jsonl');
    writeFileSync(answers, '');
    trap = await startTrap();
    norva = await start(norvaPath, ['--data-dir', data, '--resources', resources, '--volumes', volumes(),
      '--camera-configs', join(root, 'camera_configs.json'), '--web-root', webDist], {
      env: { ...trap.env(), NORVA_TEST_DIALOG_ANSWERS: answers },
    });
    main = await norva.page('main');
    main.on('pageerror', (e) => console.error('PAGEERROR', e.message));
    main.on('console', (m) => { if (m.type() === 'error') console.error('CONSOLE', m.text()); });
    // "Skip login" shows the main window and starts the disk listener.
    const login = await norva.page('loginScreen');
    await login.waitForSelector('[data-key="skipLogin"]');
    await login.click('[data-key="skipLogin"]');
    await until('the main window at /section', async () => (await hash(main)) === '#/section'
      && main.evaluate(() => document.visibilityState === 'visible'), 60000);
    await main.waitForSelector('[data-pane="local"]', { timeout: 60000 }).catch(async (e) => {
      await screenshot(main, 'debug');
      console.error('BODY', (await main.evaluate(() => document.body.innerText)).slice(0, 500));
      throw e;
    });
    // A page listener keeps every progress payload beside what the panel shows.
    await logProgress(main);
    copyCommands = await main.evaluate(() => window.norva.invoke('add_copying_photos', { record: [] })
      .then(() => true, (e) => !String(e).includes('not available in this build')));
  });

  after(async () => {
    await norva?.stop();
    if (smallMount) spawnSync('umount', [smallMount]);
    await trap?.close();
    if (root && !process.env.NORVA_E2E_KEEP) cleanup(root);
    assert.deepEqual(trap?.hits ?? [], [], 'requests that would have left the machine');
  });

  // A screen of the side panel: its controls inside the panel, nothing scrolling sideways, text readable.
  async function fitsPanel(scope) {
    const layout = await sidePanelControls(main, scope);
    assert.ok(layout.count > 0, `no controls in ${scope}`);
    assert.deepEqual([layout.outside, layout.scrolls, layout.faint], [[], false, []], `${scope} layout`);
  }

  test('a camera flight is labelled by the digits below its disk\'s mount point', async () => {
    plug();
    await main.waitForSelector(flightItem('camera', expected.labels.NORVA_0012), { timeout: 30000 });
    await main.waitForSelector(flightItem('camera', expected.labels.NORVA_0013));
    await until('the camera flights on the map', () => main.evaluate(() => window.__norvaShapes.ids().filter((id) => id.startsWith('0-')).length === 2));
    const labels = await texts(main, '[data-pane="camera"] [data-flight] .label');
    assert.deepEqual(labels, [expected.labels.NORVA_0013, expected.labels.NORVA_0012]);
    await fitsPanel('[data-pane="camera"]');
    await screenshot(main, 'camera-pane');
  });

  test('Copy Flight and Clear Flight with nothing picked say so', async () => {
    await footerClick(main, 'camera', 'copyFlight');
    await messageShown(main, 'Please select the flight to copy');
    await footerClick(main, 'camera', 'clearFlight');
    await messageShown(main, 'Please select the flight to clear');
    assert.equal(await hash(main), '#/section');
  });

  test('an interrupted copy of this camera is offered; Cancel removes its record', async () => {
    await main.waitForSelector('[data-key="interruptedCopies"]');
    const id = interruptedRecord(expected.labels.NORVA_0012).id;
    const store = join(root, 'data', 'userData', 'flights');
    const stored = () => existsSync(store) && readdirSync(store).some((n) => n.startsWith(id));
    assert.ok(stored());
    await main.click('[data-key="cancelInterrupted"]');
    await until('the record removed', () => !stored());
    await main.waitForFunction(() => !document.querySelector('[data-key="interruptedCopies"]'));
  });

  test('the copy settings: a target too small is refused; a clash is confirmed; ground photos go under ignore, a mark file is written and the panel follows each payload', async (t) => {
    await main.click(`${flightItem('camera', expected.labels.NORVA_0012)} [data-key="pickFlight"]`);
    await footerClick(main, 'camera', 'copyFlight');
    await main.waitForSelector('[data-view="copy"]');
    await fitsPanel('[data-view="copy"]');
    await screenshot(main, 'copy-settings');

    if (process.getuid?.() === 0) {
      const small = join(root, 'small');
      mkdirSync(small);
      if (spawnSync('mount', ['-t', 'tmpfs', '-o', 'size=1m', 'tmpfs', small]).status === 0) {
        smallMount = small;
        answer(small);
        await main.click('[data-key="selectTarget"]');
        await until('the small target', async () => (await texts(main, '[data-key="copyTarget"]'))[0] === small);
        assert.equal((await texts(main, '[data-key="freeSpace"]'))[0], '0.00 GiB');
        await main.click('[data-key="startCopying"]');
        await messageShown(main, 'The disk space is insufficient');
        assert.equal(await hash(main), '#/copy');
      } else {
        t.diagnostic('tmpfs could not be mounted: the small-target refusal is not shown');
      }
    } else {
      t.diagnostic('not root: the small-target refusal is not shown');
    }

    answer(target());
    await main.click('[data-key="selectTarget"]');
    await until('the target', async () => (await texts(main, '[data-key="copyTarget"]'))[0] === target());
    await until('its free space', async () => Number.parseFloat((await texts(main, '[data-key="freeSpace"]'))[0]) > 0);
    // two decimals, GiB as the label
    assert.match((await texts(main, '[data-key="freeSpace"]'))[0], /^\d+\.\d\d GiB$/);
    await main.click('[data-key="groundFilter"]');
    // KML filtering: one entry for the flight, its rows split into removed and remaining.
    await main.click('[data-key="kmlFilter"]');
    const entry = `[data-kml-entry="${expected.labels.NORVA_0012}"]`;
    await main.waitForSelector(`${entry} [data-key="allPhotos"]`);
    const [all, removed, remaining] = await Promise.all(['allPhotos', 'filterRemoved', 'filterRemaining']
      .map(async (key) => Number((await texts(main, `${entry} [data-key="${key}"]`))[0])));
    assert.equal(all, expected.rows.NORVA_0012);
    assert.equal(removed + remaining, all);
    assert.ok(remaining > 0);
    // The area is drawn on the map (after its 2 s), and taken off it when the copy screen closes.
    const areasOnMap = () => main.evaluate(() => window.__norvaGlobe.viewer.entities.values.filter((e) => e.polygon).length);
    await until('the KML area on the map', async () => (await areasOnMap()) === 1);
    await screenshot(main, 'copy-kml');
    await main.click('[data-key="createMrk"]');
    await sleep(250);
    await main.click('[data-key="startCopying"]');
    await messageShown(main, 'The target folder has the following flights with the same name, do you want to continue?');
    await screenshot(main, 'copy-clash');
    await confirmShown(main);
    await until('the return to /section', async () => (await hash(main)) === '#/section');
    assert.ok(copyCommands, 'the copy commands are in this build');
    await until('the copy finished', () => progressSeen(2), 60000);
    assert.equal(await areasOnMap(), 0);
    await messageShown(main, 'Copy Complete');
    // Photo names: lens letter, the flight number of the folder label, the row's group; the down
    // lens's photo group under "EN" is "Down".
    const folder = `${expected.labels.NORVA_0012}(1)`;
    const number = expected.labels.NORVA_0012.split('_F')[1];
    const name = (id) => `D_${number}_${String(id).padStart(5, '0')}.JPG`;
    const ids = Array.from({ length: expected.rows.NORVA_0012 }, (_, i) => i + 1);
    const ground = expected.ground.NORVA_0012;
    // Under ignore: the ground photos and those the KML filter removed; the rest in the flight folder.
    const ignored = photosIn(join(target(), 'ignore', folder, LENS));
    const kept = photosIn(join(target(), folder, LENS)).filter((n) => n.endsWith('.JPG'));
    for (const id of ground) assert.ok(ignored.includes(name(id)), `${name(id)} under ignore`);
    assert.ok(ignored.length <= ground.length + removed);
    assert.deepEqual([...ignored, ...kept].sort(), ids.map(name));
    // The mark file: one 48-byte record per POS row, written beside the photos.
    const marks = await until('the mark file', () => {
      const found = photosIn(join(target(), folder)).filter((n) => n.endsWith('.mrk'));
      return found.length > 0 && found;
    });
    assert.equal(marks.length, 1);
    assert.equal(statSync(join(target(), folder, marks[0])).size, 48 * expected.rows.NORVA_0012);
    const pairs = await main.evaluate(() => window.__pairs);
    checkCopyPairs(pairs, 0); // a copy this small may end before its first running payload
    assert.ok(pairs.some((p) => p.payload.progress_state === 2 && p.panel !== null));
    // Finished: the panel says so, and nothing on the page says it is still copying.
    await main.waitForSelector('[data-bar="camera"][data-bar-state="3"]');
    assert.deepEqual(await texts(main, '[data-bar="camera"] [data-key="progressTitle"]'), ['Copy Complete']);
    assert.equal((await panel(main, 'camera')).percent, '100%');
    assert.equal(await main.$('[data-bar="camera"] [data-key="cancelProgress"]'), null);
    await screenshot(main, 'copy-complete');
    await until('the panel gone', async () => (await main.$('[data-bar="camera"]')) === null, 10000);
  });

  test('a copy held mid-way: the panel follows each payload\'s arithmetic; pulling the camera interrupts it', async () => {
    await clearProgressLog();
    holdAtRawPhoto();
    const startedAt = await copyToTarget(expected.labels.NORVA_0013);
    const folder = join(target(), expected.labels.NORVA_0013, LENS);
    await until('the photos copied up to the held raw photo', () => photosIn(folder).length === expected.rows.NORVA_0013, 30000);
    await until('the copy\'s record', () => storedFlights(`1-${expected.labels.NORVA_0013}-`).length === 1);
    // The copy waits on the raw photo: no payload of its own can come now.
    const payloads = [
      { progress_type: 0, copied_bytes: 30, total_bytes: 120 * MIB, timestamp: 4000, progress_state: 0, tab: 0 },
      { progress_type: 0, copied_bytes: 90, total_bytes: 120 * MIB, timestamp: 65000, progress_state: 0, tab: 0 },
      { progress_type: 0, copied_bytes: 0.5, total_bytes: 120 * MIB, timestamp: 1000, progress_state: 0, tab: 0 },
    ];
    for (const p of payloads) {
      await main.evaluate((payload) => window.norva.emit('progress', payload), p);
      const want = expectedPanel(p, 0);
      await until(`the panel for ${JSON.stringify(p)}`, async () => JSON.stringify(await panel(main, 'camera')) === JSON.stringify(want));
    }
    checkCopyPairs(await main.evaluate(() => window.__pairs), 0);
    // The copy keeps the camera tab's footer tools off screen while it runs.
    assert.equal(await main.$eval('[data-pane="camera"] [data-key="footerTools"]', (e) => getComputedStyle(e).display), 'none');
    await screenshot(main, 'progress-panel');
    await clearProgressLog();
    pull();
    await messageShown(main, 'Camera Connection Error');
    // The copy still waits on the raw photo, but the panel already says what happened and offers no
    // Cancel; it goes after its hold.
    await main.waitForSelector('[data-bar="camera"][data-bar-state="7"]');
    assert.deepEqual(await texts(main, '[data-bar="camera"] [data-key="progressTitle"]'), ['Copy interrupted']);
    assert.equal(await main.$('[data-bar="camera"] [data-key="cancelProgress"]'), null);
    await screenshot(main, 'progress-pulled');
    await main.waitForSelector('[data-pane="camera"][data-connected="false"]');
    await until('the panel gone', async () => (await main.$('[data-bar="camera"]')) === null, 10000);
    await releaseWithPayload(startedAt);
    // The interruption gives them back.
    await main.waitForSelector('[data-pane="camera"] [data-key="footerTools"]', { visible: true });
  });

  test('on the camera\'s return the interrupted copy is offered; Cancel removes its record and its rows', async () => {
    const [file] = storedFlights(`1-${expected.labels.NORVA_0013}-`);
    const id = file.split('.')[0];
    assert.ok(copyRows(id) > 0);
    restoreRawPhoto();
    plug();
    await main.waitForSelector(flightItem('camera', expected.labels.NORVA_0013), { timeout: 30000 });
    await main.waitForSelector('[data-key="interruptedCopies"]');
    await screenshot(main, 'interrupted');
    await main.click('[data-key="cancelInterrupted"]');
    await until('the record removed', () => storedFlights(id).length === 0);
    await until('its rows removed', () => copyRows(id) === 0);
    await main.waitForFunction(() => !document.querySelector('[data-key="interruptedCopies"]'));
  });

  test('a copy interrupted by pulling the camera finishes after Continue on its return', async () => {
    await clearProgressLog();
    holdAtRawPhoto();
    // The cancelled copy's folder stays: this one takes the next name.
    const startedAt = await copyToTarget(expected.labels.NORVA_0013, { clash: true });
    const folder = join(target(), `${expected.labels.NORVA_0013}(1)`);
    await until('the photos copied up to the held raw photo', () => photosIn(join(folder, LENS)).length === expected.rows.NORVA_0013, 30000);
    await pullHeldCopy(startedAt);
    // The copy is that flight under its new name.
    const [file] = storedFlights(`1-${expected.labels.NORVA_0013}(1)-`);
    const id = file.split('.')[0];
    assert.equal(photosIn(join(folder, 'DNG')).length, 0);
    restoreRawPhoto();
    await clearProgressLog();
    plug();
    await main.waitForSelector('[data-key="interruptedCopies"]', { timeout: 30000 });
    await main.click('[data-key="continueCopy"]');
    await main.waitForFunction(() => !document.querySelector('[data-key="interruptedCopies"]'));
    await until('the continued copy finished', () => progressSeen(2), 60000);
    await messageShown(main, 'Copy Complete');
    assert.deepEqual(photosIn(join(folder, 'DNG')), [expected.raw[2]]);
    assert.equal(photosIn(join(folder, LENS)).filter((n) => n.endsWith('.JPG')).length, expected.rows.NORVA_0013);
    await until('its rows cleared', () => copyRows(id) === 0);
    assert.match(readFileSync(join(root, 'data', 'userData', 'flights', file), 'utf8'), /"copyState":\s*2/);
    checkCopyPairs(await main.evaluate(() => window.__pairs), 0);
    await until('the panel gone', async () => (await main.$('[data-bar="camera"]')) === null, 10000);
  });

  test('"Copy Complete" on the finishing payload; the panel is gone 5 s later', async () => {
    const done = { progress_type: 0, copied_bytes: 120, total_bytes: 120 * MIB, timestamp: 8000, progress_state: 2, tab: 0 };
    await main.evaluate((payload) => window.norva.emit('progress', payload), done);
    await messageShown(main, 'Copy Complete');
    await messageShown(main, 'Flight file has been completely copied');
    await main.waitForSelector('[data-key="checkLocalDataset"]');
    assert.deepEqual(await panel(main, 'camera'), expectedPanel(done, 0));
    assert.deepEqual(await texts(main, '[data-bar="camera"] [data-key="progressTitle"]'), ['Copy Complete']);
    await sleep(3500);
    assert.ok(await main.$('[data-bar="camera"]'), 'the panel went before 5 s');
    await until('the panel gone', async () => (await main.$('[data-bar="camera"]')) === null, 6000);
  });

  test('a confirmed cancel: the panel says so at once while the copy is still held, and goes; the copy\'s record and rows go once it stops', async () => {
    await clearProgressLog();
    holdAtRawPhoto();
    const earlier = storedFlights(`1-${expected.labels.NORVA_0013}`);
    await copyToTarget(expected.labels.NORVA_0013, { clash: true });
    const folder = join(target(), `${expected.labels.NORVA_0013}(2)`);
    await until('the photos copied up to the held raw photo', () => photosIn(join(folder, LENS)).length === expected.rows.NORVA_0013, 30000);
    await until('the copy\'s record', () => storedFlights(`1-${expected.labels.NORVA_0013}(2)-`).length === 1);
    const id = storedFlights(`1-${expected.labels.NORVA_0013}(2)-`).find((n) => !earlier.includes(n)).split('.')[0];
    assert.ok(copyRows(id) > 0);
    await main.click('[data-bar="camera"] [data-key="cancelProgress"]');
    await main.waitForSelector('[data-key="cancelQuestion"]');
    await main.click('[data-key="cancelQuestion"] [data-key="confirmOk"]');
    await main.waitForSelector('[data-bar="camera"][data-bar-state="6"]');
    assert.deepEqual(await texts(main, '[data-bar="camera"] [data-key="progressTitle"]'), ['Copy cancelled']);
    assert.equal(await main.$('[data-bar="camera"] [data-key="cancelProgress"]'), null);
    await main.waitForFunction(() => !document.querySelector('[data-key="cancelQuestion"]'));
    await screenshot(main, 'progress-cancelled');
    await until('the panel gone', async () => (await main.$('[data-bar="camera"]')) === null, 10000);
    // Released (the camera is still there), the copy stops; the cancelled flight's record goes.
    await until('the held copy released', () => {
      try {
        closeSync(openSync(rawPhoto(volumes()), constants.O_WRONLY | constants.O_NONBLOCK));
        return true;
      } catch (e) {
        if (e.code !== 'ENXIO') throw e;
        return progressSeen(1);
      }
    });
    await until('the interruption reported', () => progressSeen(1));
    await until('its record removed', () => storedFlights(id).length === 0, 30000);
    await until('its rows removed', () => copyRows(id) === 0);
    assert.equal(await main.$('[data-bar="camera"]'), null);
    rmSync(rawPhoto(volumes()));
    writeFileSync(rawPhoto(volumes()), 'raw photo');
  });

  test('a flight copied again takes the name label(n): its record, its POS file and its Local entry, both copies told apart', async () => {
    const label = expected.labels.NORVA_0012;
    await clearProgressLog();
    await copyToTarget(label, { clash: true });
    await until('the copy finished', () => progressSeen(2), 60000);
    const again = `${label}(2)`;
    const record = storedRecord((r) => r.label === again && r.tabModuleType === 1);
    assert.equal(record.path, join(target(), again));
    assert.ok(record.id.startsWith(`1-${again}-`), record.id);
    assert.ok(existsSync(join(target(), again, `${again}.txt`)));
    assert.ok(!existsSync(join(target(), again, `${label}.txt`)));
    await main.click('[data-tab="1"]');
    await main.waitForSelector(flightItem('local', again), { timeout: 30000 });
    await main.waitForSelector(flightItem('local', `${label}(1)`));
    const listed = await texts(main, '[data-pane="local"] [data-flight] .label');
    assert.deepEqual(listed.filter((l) => l.startsWith(label)).sort(), [`${label}(1)`, again]);
    await fitsPanel('[data-pane="local"]');
    await screenshot(main, 'local-clash');
    await main.click('[data-tab="0"]');
  });

  test('Import Data adds a local folder; the same folder again is a conflict', async () => {
    await main.click('[data-tab="1"]');
    const folder = join(local(), '0506_F021');
    for (const round of [1, 2]) {
      await footerClick(main, 'local', 'importData');
      answer([folder]);
      await main.click('[data-key="selectFlightPath"]');
      await main.waitForSelector('[data-key="chosenPath"]');
      await main.click('[data-key="import"]');
      if (round === 1) await main.waitForSelector(flightItem('local', '0506_F021'), { timeout: 30000 });
    }
    await messageShown(main, 'Operation Conflict');
    await messageShown(main, 'The flight already exists locally');
    await screenshot(main, 'import-conflict');
    await main.click('.ant-modal [data-key="confirmOk"]').catch(() => main.keyboard.press('Escape'));
    await main.waitForFunction(() => [...document.querySelectorAll('.ant-modal-wrap')].every((e) => getComputedStyle(e).display === 'none'));
    await main.click('[data-key="closeImport"]').catch(() => undefined);
  });

  test('Clear 2D/3D removes the mosaic output folder', async () => {
    const preview = join(local(), 'preview', '0506_F021');
    await main.waitForSelector(`${flightItem('local', '0506_F021')} [data-key="clearPuzzle"]`);
    await main.$eval(`${flightItem('local', '0506_F021')} [data-key="clearPuzzle"]`, (button) => button.click());
    await until('the output removed', () => !existsSync(preview));
    await main.waitForSelector(`${flightItem('local', '0506_F021')} [data-key="generatePuzzle"]`);
    mkdirSync(join(preview, 'dom'), { recursive: true });
    writeFileSync(join(preview, 'dom', 'tile.png'), 'x');
  });

  test('Generate 2D/3D after "skip login" asks for a login; the job run by the mapping runtime is shown and cleared', async () => {
    const item = flightItem('local', '0506_F021');
    const preview = join(local(), 'preview', '0506_F021');
    await main.click(`${item} [data-key="generatePuzzle"]`);
    await messageShown(main, 'This function is limit and requires the user to login to use it!');
    await screenshot(main, 'limit-dialog');
    await main.click('[data-key="limitCancel"]');
    await main.waitForFunction(() => [...document.querySelectorAll('.ant-modal-wrap')].every((e) => getComputedStyle(e).display === 'none'));
    assert.equal(existsSync(join(preview, 'mapper_runs.jsonl')), false);
    // The job as a logged-in operator starts it: the runtime's messages reach the item.
    const { id } = storedRecord((r) => r.label === '0506_F021' && r.tabModuleType === 1);
    await main.evaluate((flightId) => window.norva.invoke('generate_puzzles', { id: flightId }), id);
    await messageShown(main, '2D/3D generation successful!');
    const runs = readFileSync(join(preview, 'mapper_runs.jsonl'), 'utf8').trim().split('\n');
    assert.equal(runs.length, 1);
    await main.waitForSelector(`${item} [data-key="clearPuzzle"]`);
    await main.click(`${item} [data-key="clearPuzzle"]`);
    await until('the output removed', () => !existsSync(preview));
    mkdirSync(join(preview, 'dom'), { recursive: true });
    writeFileSync(join(preview, 'dom', 'tile.png'), 'x');
  });

  test('a local deletion removes exactly the flight folder, its ignore sibling and its output, with the panel on its payloads', async () => {
    const folder = join(local(), '0506_F021');
    const totalMb = folderBytes(folder) / MIB;
    await main.evaluate(() => { window.__progress = []; });
    await main.click(`${flightItem('local', '0506_F021')} [data-key="pickFlight"]`);
    await footerClick(main, 'local', 'clearFlight');
    await main.waitForSelector('[data-view="delete"]');
    await main.click('[data-key="startCleaning"]');
    await until('the folders removed', () => !existsSync(folder) && !existsSync(join(local(), 'ignore', '0506_F021'))
      && !existsSync(join(local(), 'preview', '0506_F021')));
    assert.deepEqual(readdirSync(local()).sort(), ['0506_F022', 'ignore', 'preview']);
    assert.ok(existsSync(join(local(), '0506_F022', 'keep.txt')));
    const payloads = await until('the finishing payload', () => main.evaluate(
      () => window.__progress.some((p) => p.progress_state === 2) && window.__progress));
    assert.ok(payloads.every((p) => p.progress_type === 1));
    // The closing notice carries no figures: the panel shows all done with the speed and time of
    // the last payload that has them.
    const figured = payloads.filter((p) => p.copied_bytes !== null && p.timestamp !== null);
    const last = figured.length > 0 ? expectedPanel(figured[figured.length - 1], totalMb) : { speed: '0', elapsed: '0s' };
    await main.waitForSelector('[data-bar="local"][data-bar-state="5"]');
    assert.deepEqual(await panel(main, 'local'), { percent: '100%', speed: last.speed, remaining: '0s', elapsed: last.elapsed });
    assert.deepEqual(await texts(main, '[data-bar="local"] [data-key="progressTitle"]'), ['Deletion complete']);
    await screenshot(main, 'local-deletion-done');
    assert.equal(await main.$(flightItem('local', '0506_F021')), null);
  });

  test('a camera deletion removes only that flight\'s folder', async () => {
    const dcim = join(volumes(), expected.disk, 'DCIM');
    await main.click('[data-tab="0"]');
    await main.click(`${flightItem('camera', expected.labels.NORVA_0013)} [data-key="pickFlight"]`);
    await footerClick(main, 'camera', 'clearFlight');
    await main.waitForSelector('[data-view="delete"][data-tab="0"]');
    await main.click('[data-key="startCleaning"]');
    await until('the flight folder removed', () => !existsSync(join(dcim, 'NORVA_0013')));
    assert.deepEqual(readdirSync(dcim), ['NORVA_0012']);
    assert.ok(existsSync(join(volumes(), expected.disk, 'SYSTEM', 'norva.info')));
    await screenshot(main, 'after-deletions');
  });
});
