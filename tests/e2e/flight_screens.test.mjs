// The flight screens in the real norva: a single-disk camera on the volume double (its first
// exposures on the ground), a local flight folder, the configuration row and the Settings.toml
// switches, file dialogs answered by the test hook. Copy progress the back end would send is
// emitted from the page where the copy commands are not in this build; deletions run for real.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, readdirSync, readFileSync, renameSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { cleanup, norvaPath, sleep, start, tempDir, until } from './lib/harness.mjs';
import { startTrap } from './lib/trap.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const binDir = process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin');
const webDist = process.env.NORVA_WEB_DIST ?? join(here, '..', '..', 'web', 'dist');
const fixture = join(here, '..', 'fixtures', 'flight_screens', 'make_flight_screens.py');
const shotDir = join(binDir, '..', 'e2e-screenshots');
const MIB = 1024 * 1024;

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
  const percent = total > 0 ? Math.min(100, Math.floor((copied / total) * 100)) : 0;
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
    // Resources: the installed ones (Settings.toml with create_mrk and show_puzzle, the offset table).
    const resources = join(root, 'resources');
    for (const sub of ['resources', 'config']) if (existsSync(join(binDir, sub))) cpSync(join(binDir, sub), join(resources, sub), { recursive: true });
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
    await main.evaluate(() => {
      window.__progress = [];
      window.norva.listen('progress', (e) => window.__progress.push(e.payload));
    });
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

  test('a camera flight is labelled by the digits below its disk\'s mount point', async () => {
    plug();
    await main.waitForSelector(flightItem('camera', expected.labels.NORVA_0012), { timeout: 30000 });
    await main.waitForSelector(flightItem('camera', expected.labels.NORVA_0013));
    const labels = await texts(main, '[data-pane="camera"] [data-flight] .label');
    assert.deepEqual(labels, [expected.labels.NORVA_0013, expected.labels.NORVA_0012]);
    await screenshot(main, 'camera-pane');
  });

  test('Copy Flight and Clear Flight with nothing picked say so', async () => {
    await main.click('[data-pane="camera"] [data-key="copyFlight"]');
    await messageShown(main, 'Please select the flight to copy');
    await main.click('[data-pane="camera"] [data-key="clearFlight"]');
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

  test('the copy settings: a target too small is refused; a clash is confirmed before the copy starts', async (t) => {
    await main.click(`${flightItem('camera', expected.labels.NORVA_0012)} [data-key="pickFlight"]`);
    await main.click('[data-pane="camera"] [data-key="copyFlight"]');
    await main.waitForSelector('[data-view="copy"]');
    await screenshot(main, 'copy-settings');

    if (process.getuid?.() === 0) {
      const small = join(root, 'small');
      mkdirSync(small);
      if (spawnSync('mount', ['-t', 'tmpfs', '-o', 'size=1m', 'tmpfs', small]).status === 0) {
        smallMount = small;
        answer(small);
        await main.click('[data-key="selectTarget"]');
        await until('the small target', async () => (await texts(main, '[data-key="copyTarget"]'))[0] === small);
        assert.equal((await texts(main, '[data-key="freeSpace"]'))[0], '0.00 GB');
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
    await screenshot(main, 'copy-kml');
    await sleep(250);
    await main.click('[data-key="startCopying"]');
    await messageShown(main, 'The target folder has the following flights with the same name, do you want to continue?');
    await screenshot(main, 'copy-clash');
    await main.click('.ant-modal [data-key="confirmOk"]');
    await until('the return to /section', async () => (await hash(main)) === '#/section');
    // The rows themselves (names after the clash rule, ground flags) are the vitest tables' part; the
    // back end's copy makes the folder once its commands are in the build.
    if (copyCommands) await until('the renamed flight folder', () => existsSync(join(target(), `${expected.labels.NORVA_0012}(1)`)));
    else await logged('处理拷贝出错，报错信息');
    await main.waitForSelector('[data-bar="camera"][data-bar-state="1"]');
  });

  test('the panel follows each progress payload\'s arithmetic; the camera pulled mid-copy ends it', async (t) => {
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
    const seen = await main.evaluate(() => window.__progress.length);
    assert.ok(seen >= payloads.length);
    await screenshot(main, 'progress-panel');
    // With the copy commands in the build, the real copy of this small flight races the payloads
    // above and may end before the pull; the notice then rightly stays away (the listeners' table
    // covers the notice on a pull mid-copy).
    const copyRunning = await main.evaluate(() => document.querySelector('[data-bar="camera"]')?.dataset.barState === '2');
    pull();
    if (!copyCommands || copyRunning) {
      try {
        await messageShown(main, 'Camera Connection Error');
        await main.waitForSelector('[data-bar="camera"][data-bar-state="1"]');
      } catch (e) {
        if (!copyCommands) throw e;
        t.diagnostic('the real copy ended before the pull');
      }
    }
    await main.waitForSelector('[data-pane="camera"][data-connected="false"]');
  });

  test('on the camera\'s return an interrupted copy is continued with the camera\'s disks', async () => {
    plug();
    await main.waitForSelector(flightItem('camera', expected.labels.NORVA_0012), { timeout: 30000 });
    const record = interruptedRecord(expected.labels.NORVA_0012);
    await main.evaluate((r) => window.norva.emit('getInterrupt', [r]), record);
    await main.waitForSelector('[data-key="interruptedCopies"]');
    await screenshot(main, 'interrupted');
    await main.click('[data-key="continueCopy"]');
    await main.waitForFunction(() => !document.querySelector('[data-key="interruptedCopies"]'));
    await main.waitForSelector('[data-bar="camera"][data-bar-state="2"], [data-bar="camera"][data-bar-state="3"]');
    if (copyCommands) {
      // The real copy of the small fixture flight ends at once: its panel goes before the next test.
      await until('the real copy ended', async () => (await main.$('[data-bar="camera"]')) === null, 30000);
    }
  });

  test('"Copy Complete" on the finishing payload; the panel is gone 5 s later', async () => {
    const done = { progress_type: 0, copied_bytes: 120, total_bytes: 120 * MIB, timestamp: 8000, progress_state: 2, tab: 0 };
    await main.evaluate((payload) => window.norva.emit('progress', payload), done);
    await messageShown(main, 'Copy Complete');
    await messageShown(main, 'Flight file has been completely copied');
    await main.waitForSelector('[data-key="checkLocalDataset"]');
    assert.deepEqual(await panel(main, 'camera'), expectedPanel(done, 0));
    await sleep(3500);
    assert.ok(await main.$('[data-bar="camera"]'), 'the panel went before 5 s');
    await until('the panel gone', async () => (await main.$('[data-bar="camera"]')) === null, 6000);
  });

  test('Import Data adds a local folder; the same folder again is a conflict', async () => {
    await main.click('[data-tab="1"]');
    const folder = join(local(), '0506_F021');
    for (const round of [1, 2]) {
      await main.click('[data-pane="local"] [data-key="importData"]');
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

  test('a local deletion removes exactly the flight folder, its ignore sibling and its output, with the panel on its payloads', async () => {
    const folder = join(local(), '0506_F021');
    const totalMb = folderBytes(folder) / MIB;
    await main.evaluate(() => { window.__progress = []; });
    await main.click(`${flightItem('local', '0506_F021')} [data-key="pickFlight"]`);
    await main.click('[data-pane="local"] [data-key="clearFlight"]');
    await main.waitForSelector('[data-view="delete"]');
    await main.click('[data-key="startCleaning"]');
    await until('the folders removed', () => !existsSync(folder) && !existsSync(join(local(), 'ignore', '0506_F021'))
      && !existsSync(join(local(), 'preview', '0506_F021')));
    assert.deepEqual(readdirSync(local()).sort(), ['0506_F022', 'ignore', 'preview']);
    assert.ok(existsSync(join(local(), '0506_F022', 'keep.txt')));
    const payloads = await until('the finishing payload', () => main.evaluate(
      () => window.__progress.some((p) => p.progress_state === 2) && window.__progress));
    assert.ok(payloads.every((p) => p.progress_type === 1));
    // The closing notice carries no figures: the panel keeps those of the last payload that has them.
    const figured = payloads.filter((p) => p.copied_bytes !== null && p.timestamp !== null);
    const want = figured.length > 0 ? expectedPanel(figured[figured.length - 1], totalMb)
      : { percent: '0%', speed: '0', remaining: '--', elapsed: '0s' };
    await main.waitForSelector('[data-bar="local"][data-bar-state="5"]');
    assert.deepEqual(await panel(main, 'local'), want);
    await screenshot(main, 'local-deletion-done');
    assert.equal(await main.$(flightItem('local', '0506_F021')), null);
  });

  test('a camera deletion removes only that flight\'s folder', async () => {
    const dcim = join(volumes(), expected.disk, 'DCIM');
    await main.click('[data-tab="0"]');
    await main.click(`${flightItem('camera', expected.labels.NORVA_0013)} [data-key="pickFlight"]`);
    await main.click('[data-pane="camera"] [data-key="clearFlight"]');
    await main.waitForSelector('[data-view="delete"][data-tab="0"]');
    await main.click('[data-key="startCleaning"]');
    await until('the flight folder removed', () => !existsSync(join(dcim, 'NORVA_0013')));
    assert.deepEqual(readdirSync(dcim), ['NORVA_0012']);
    assert.ok(existsSync(join(volumes(), expected.disk, 'SYSTEM', 'norva.info')));
    await screenshot(main, 'after-deletions');
  });
});
