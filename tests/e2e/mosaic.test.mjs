// Mosaic jobs in the real norva, as a signed-in operator: two local flights imported by the Local
// tab (one whose folder name gives no output folder), jobs run by the mapping runtime's stand-in,
// which copies a small tile pyramid and a one-box tile set (from a fixture script) into the job's
// output folder when it ends well. Clear, Stop and deletion never touch a flight's photos; the
// output shows on the map with its 2D/3D/globe switches and point size, and leaves it again.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, existsSync, mkdirSync, readdirSync, readFileSync, renameSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sleep, until } from './lib/harness.mjs';
import { mosaicFixture, startSignedIn, stopSession } from './lib/local_session.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const binDir = process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin');
const webDist = process.env.NORVA_WEB_DIST ?? join(here, '..', '..', 'web', 'dist');
const fixture = join(here, '..', 'fixtures', 'mosaic', 'make_mosaic.py');
const shotDir = join(binDir, '..', 'e2e-screenshots');

describe('mosaic jobs and their output on the map', () => {
  let root, expected, trap, norva, main, importFlight;
  // The runtime's stand-in ends each job a second after its input with the fixture's output; the
  // jobs of 0506_F032 never end by themselves, those of 0506_F033 end with exit code 3.
  const knobs = () => ({ NORVA_MAPPER_KNOBS: `delay=1000,hang=0506_F032,exit=3@0506_F033,result=${join(root, 'result')}` });
  const local = () => join(root, 'local');
  const item = (label) => `[data-pane="local"] [data-flight="${label}"]`;
  const photos = (label) => readdirSync(join(local(), label, 'X')).sort();
  const messages = () => main.$$eval('.ant-message-notice-content', (els) => els.map((e) => e.textContent.trim()));
  const messageShown = (text) => until(`the message "${text}"`, async () => (await messages()).some((m) => m.includes(text)), 60000);
  const clearMessages = () => main.evaluate(() => document.querySelectorAll('.ant-message-notice').forEach((e) => e.remove()));
  // The id of a local flight, from the record the program stored for it.
  const flightId = (label) => {
    const store = join(root, 'data', 'userData', 'flights');
    const file = readdirSync(store).find((n) => n.startsWith(`1-${label}-`));
    return JSON.parse(readFileSync(join(store, file), 'utf8')).id;
  };
  const shown = () => main.evaluate(() => window.__norvaMosaic.shown());
  const noMosaic = { folder: null, plane: 'none', solid: 'none', globe: true, pointSize: null };
  const logText = () => readFileSync(join(root, 'data', 'logs', 'norva.log'), 'utf8');
  // The flight selected on the map, once the map has drawn it so.
  const selectFlight = async (label) => {
    await main.click(`${item(label)} .label`);
    const id = flightId(label);
    await until(`${label} selected on the map`, () => main.evaluate((id) => window.__norvaShapes.summary().selected === id, id));
  };
  const chooseLanguage = async (code) => {
    const menu = '.menu[data-key="settings"]';
    await main.click(`${menu} > .menu-title`);
    await main.waitForSelector(`${menu} [data-key="${code}"]`);
    await main.click(`${menu} [data-key="${code}"]`);
    await until(`the ${code} menus`, async () => (await main.$eval(`${menu} > .menu-title`, (e) => e.textContent.trim())) === (code === 'CN' ? '设置' : 'Settings'));
  };
  const puzzleState = (label) => main.$eval(`${item(label)} .puzzle`, (e) => Number(e.dataset.puzzleState));

  async function screenshot(name) {
    mkdirSync(shotDir, { recursive: true });
    await main.screenshot({ path: join(shotDir, `mosaic-${name}.png`), type: 'png' });
  }

  // Frames drawn until every tile and the tile set have loaded.
  const settle = () => main.evaluate(() => new Promise((resolve) => {
    const scene = window.norvaMap.viewer.scene;
    let quiet = 0;
    const stop = scene.postRender.addEventListener(() => {
      const tiles = scene.globe.tilesLoaded;
      const sets = scene.primitives._primitives.every((p) => p.tilesLoaded !== false);
      quiet = tiles && sets ? quiet + 1 : 0;
      if (quiet >= 5) { stop(); resolve(); } else setTimeout(() => scene.requestRender(), 30);
    });
    scene.requestRender();
  }));

  // The colour of the drawn map at a place (the canvas read back after a frame).
  const colourAt = (lon, lat) => main.evaluate((lon, lat) => new Promise((resolve) => {
    const viewer = window.norvaMap.viewer;
    const scene = viewer.scene;
    const stop = scene.postRender.addEventListener(() => {
      stop();
      const p = Cesium.SceneTransforms.wgs84ToWindowCoordinates(scene, Cesium.Cartesian3.fromDegrees(lon, lat, 0));
      const gl = scene.context._gl;
      const pixel = new Uint8Array(4);
      const ratio = scene.canvas.height / scene.canvas.clientHeight;
      gl.readPixels(Math.round(p.x * ratio), Math.round(scene.canvas.height - p.y * ratio), 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      resolve([...pixel.slice(0, 3)]);
    });
    scene.requestRender();
  }), lon, lat);


  before(async () => {
    ({ root, expected } = mosaicFixture('norva-mosaic-e2e-', fixture));
    ({ norva, main, trap, importFlight } = await startSignedIn({ root, binDir, webDist, env: knobs() }));
    await importFlight(join(local(), 'flight7'), 'flight7');
    await importFlight(join(local(), '0506_F031'), '0506_F031');
    await importFlight(join(local(), '0506_F032'), '0506_F032');
  });

  after(() => stopSession({ norva, trap, root }));

  test('a flight whose folder name gives no output folder: no Clear, and a job that fails with the reason and keeps every photo', async () => {
    const before = photos('flight7');
    assert.equal(before.length, expected.rows);
    assert.equal(await main.$(`${item('flight7')} [data-key="clearPuzzle"]`), null, 'no Clear for a flight without a mosaic');
    await main.click(`${item('flight7')} [data-key="generatePuzzle"]`);
    await messageShown('Failed to generate model');
    // The reason in the interface language; the log keeps its own text.
    assert.ok((await messages()).some((m) => m.includes('the folder name of') && m.includes('gives no output folder')), (await messages()).join(' | '));
    assert.ok(!(await messages()).some((m) => m.includes('无法确定拼图目录')), (await messages()).join(' | '));
    assert.ok(logText().includes('无法确定拼图目录'));
    assert.equal(await puzzleState('flight7'), 4);
    await screenshot('no-output-folder');
    // The error state's Cancel clears: the flight's photos and folder stay.
    await main.click(`${item('flight7')} [data-key="cancelPuzzle"]`);
    await main.waitForSelector(`${item('flight7')} [data-key="generatePuzzle"]`);
    assert.deepEqual(photos('flight7'), before);
    assert.ok(existsSync(join(local(), 'flight7', 'TransformedPOS.csv')));
    assert.equal(existsSync(join(local(), 'preview')), false);
    await clearMessages();
  });

  test('the back end removes nothing but a mosaic\'s output folder', async () => {
    // A flight without an output folder: nothing to remove, its photos stay.
    assert.equal(await main.evaluate((id) => window.norva.invoke('remove_puzzle_output', { id }), flightId('flight7')), null);
    assert.equal(photos('flight7').length, expected.rows);
    const refused = await main.evaluate(() => window.norva.invoke('remove_puzzle_output', { id: 'no such flight' }).then(() => 'removed', (e) => String(e)));
    assert.match(refused, /拼图架次不存在/);
  });

  test('Generate 2D/3D: success after the runtime\'s zero exit; the 2-D output shows on the map, the 3-D tile set, its point size and the globe switch', async () => {
    const output = join(local(), 'preview', '0506_F031');
    await main.click(`${item('0506_F031')} [data-key="generatePuzzle"]`);
    await main.waitForSelector(`${item('0506_F031')} [data-key="puzzleProgress"]`);
    await messageShown('2D/3D generation successful!');
    assert.ok(existsSync(join(output, 'dom')) && existsSync(join(output, 'dense', 'tileset.json')));
    await main.waitForSelector('[data-key="mosaicSwitches"]');
    await until('the 2-D layer', async () => (await shown()).plane === 'shown', 60000);
    assert.equal((await shown()).folder, output);
    await settle();
    // A tile of the pyramid over the flight's centre: a level's colour, little changed by the base
    // map under it.
    const { lat, lon } = expected.centre;
    const colour = await colourAt(lon, lat);
    const near = Object.values(expected.colours).some((c) => c.every((v, i) => Math.abs(v - colour[i]) < 50));
    assert.ok(near, `the map at the flight's centre is ${colour}, no colour of the pyramid`);
    await screenshot('plane');

    await main.click('[data-key="mosaicSolid"]');
    await until('the tile set', async () => (await shown()).solid === 'shown', 60000);
    await main.waitForSelector('[data-key="pointSize"]');
    await main.$eval('[data-key="pointSize"]', (e) => { e.value = '10'; e.dispatchEvent(new Event('input')); });
    await until('point size 10', async () => (await shown()).pointSize === 10);
    await main.evaluate(({ lat, lon }) => window.norvaMap.viewer.camera.setView({
      destination: Cesium.Cartesian3.fromDegrees(lon, lat - 0.0012, 90),
      orientation: { heading: 0, pitch: Cesium.Math.toRadians(-35), roll: 0 },
    }), expected.centre);
    await settle();
    await screenshot('solid-size-10');

    await main.click('[data-key="mosaicGlobe"]');
    await until('the globe hidden', async () => (await shown()).globe === false);
    await settle();
    await screenshot('solid-no-globe');
    await main.click('[data-key="mosaicGlobe"]');
    await main.click('[data-key="mosaicPlane"]');
    await until('the 2-D layer hidden', async () => (await shown()).plane === 'hidden' && (await shown()).globe === true);
    await clearMessages();
  });

  test('selecting a flight without a mosaic: the globe comes back and the switches leave with the mosaic', async () => {
    const output = join(local(), 'preview', '0506_F031');
    for (const language of ['EN', 'CN']) {
      await chooseLanguage(language);
      await selectFlight('0506_F031');
      await until('the mosaic on the map', async () => (await shown()).folder === output && (await shown()).plane === 'shown');
      await main.waitForSelector('[data-key="mosaicSwitches"]');
      if (await main.$eval('[data-key="mosaicGlobe"]', (e) => e.checked)) await main.click('[data-key="mosaicGlobe"]');
      await until('the globe hidden', async () => (await shown()).globe === false);
      await selectFlight('flight7');
      await until('the globe shown again', async () => (await shown()).globe === true);
      assert.deepEqual(await shown(), noMosaic);
      assert.equal(await main.$('[data-key="mosaicSwitches"]'), null, 'no switches without a mosaic on the map');
      await settle();
      await screenshot(`globe-after-switch-${language}`);
    }
    await chooseLanguage('EN');
  });

  test('Clear 2D/3D takes the layers off the map and removes only the output folder', async () => {
    const output = join(local(), 'preview', '0506_F031');
    const before = photos('0506_F031');
    await main.click(`${item('0506_F031')} [data-key="clearPuzzle"]`);
    await until('the output removed', () => !existsSync(output));
    await main.waitForFunction(() => !document.querySelector('[data-key="mosaicSwitches"]'));
    assert.deepEqual(await shown(), { folder: null, plane: 'none', solid: 'none', globe: true, pointSize: null });
    assert.equal(await main.evaluate(() => window.norvaMap.viewer.imageryLayers.length), 1);
    assert.deepEqual(photos('0506_F031'), before);
    assert.equal(await main.$(`${item('0506_F031')} [data-key="clearPuzzle"]`), null);
  });

  test('Stop: "Task stopped!" on the job\'s end message, the output removed, the photos kept', async () => {
    const output = join(local(), 'preview', '0506_F032');
    const before = photos('0506_F032');
    await main.click(`${item('0506_F032')} [data-key="generatePuzzle"]`);
    await until('the job started', () => existsSync(join(output, 'mapper_runs.jsonl')), 60000);
    // The item redraws with each message: clicked in the page, not through a held handle.
    await main.waitForSelector(`${item('0506_F032')} [data-key="stopPuzzle"]`);
    await main.$eval(`${item('0506_F032')} [data-key="stopPuzzle"]`, (button) => button.click());
    await messageShown('Task stopped!');
    await until('the output removed', () => !existsSync(output));
    assert.deepEqual(photos('0506_F032'), before);
    assert.equal(await main.$(`${item('0506_F032')} [data-key="clearPuzzle"]`), null);
    await clearMessages();
  });

  test('a failed job (exit 3) leaves no mosaic behind, after a restart as well', async () => {
    // A copy of 0506_F032 under a name whose jobs the stand-in ends with exit code 3.
    cpSync(join(local(), '0506_F032'), join(local(), '0506_F033'), { recursive: true });
    renameSync(join(local(), '0506_F033', '0506_F032.txt'), join(local(), '0506_F033', '0506_F033.txt'));
    await importFlight(join(local(), '0506_F033'), '0506_F033');
    await main.click(`${item('0506_F033')} [data-key="generatePuzzle"]`);
    await messageShown('the mapping runtime exited with code 3');
    await until('the message drawn', () => main.$$eval('.ant-message-notice', (els) => els.some((e) => getComputedStyle(e).opacity === '1')));
    await screenshot('failed-job-EN');
    assert.equal(await puzzleState('0506_F033'), 4);
    assert.ok(existsSync(join(local(), 'preview', '0506_F033')), 'the failed job left its output folder');
    await until('the log\'s own text', () => logText().includes('拼图进程异常退出,退出码:3'));
    await clearMessages();

    // norva started again, in Chinese: the flight offers no mosaic, and selecting it shows none.
    await norva.stop();
    await trap.close();
    assert.deepEqual(trap.hits, [], 'requests that would have left the machine');
    ({ norva, main, trap, importFlight } = await startSignedIn({ root, binDir, webDist, env: knobs(), language: 'CN' }));
    await main.waitForSelector(`${item('0506_F033')} [data-key="generatePuzzle"]`);
    assert.equal(await main.$(`${item('0506_F033')} [data-key="clearPuzzle"]`), null, 'no Clear 2D/3D');
    await selectFlight('0506_F033');
    assert.deepEqual(await shown(), noMosaic);
    assert.equal(await main.$('[data-key="mosaicSwitches"]'), null, 'no mosaic switches');
    assert.equal(await main.$('[data-key="noPlane"]'), null, 'no "No 2D output"');
    await settle();
    await screenshot('failed-job-restarted-CN');
    // Failing again in Chinese: the reason in Chinese.
    await main.click(`${item('0506_F033')} [data-key="generatePuzzle"]`);
    await messageShown('拼图进程异常退出，退出码：3');
    await screenshot('failed-job-CN');
    await main.click(`${item('0506_F033')} [data-key="cancelPuzzle"]`);
    await clearMessages();
    await chooseLanguage('EN');
    await main.waitForSelector(`${item('0506_F033')} [data-key="generatePuzzle"]`);
    assert.equal(await main.$(`${item('0506_F033')} [data-key="clearPuzzle"]`), null);
    await screenshot('failed-job-restarted-EN');
  });

  test('selecting a flight with a mosaic shows it; deleting the flight takes it off the map', async () => {
    await main.click(`${item('0506_F031')} [data-key="generatePuzzle"]`);
    await messageShown('2D/3D generation successful!');
    await until('the 2-D layer', async () => (await shown()).plane === 'shown', 60000);
    await main.click('[data-key="closeMosaic"]');
    await until('the layers gone', async () => (await shown()).folder === null);
    await main.click(`${item('0506_F031')} .label`);
    await until('the 2-D layer again on selection', async () => (await shown()).plane === 'shown');
    await main.click(`${item('0506_F031')} [data-key="pickFlight"]`);
    await main.click('[data-pane="local"] [data-key="clearFlight"]');
    await main.waitForSelector('[data-view="delete"]');
    await main.click('[data-key="startCleaning"]');
    await until('the flight folder and its output removed', () => !existsSync(join(local(), '0506_F031'))
      && !existsSync(join(local(), 'preview', '0506_F031')), 60000);
    await until('the layers gone', async () => (await shown()).folder === null);
    assert.equal(await main.evaluate(() => window.norvaMap.viewer.imageryLayers.length), 1);
    for (const other of ['flight7', '0506_F032', '0506_F033']) assert.equal(photos(other).length, expected.rows, `${other} is untouched`);
    await sleep(200);
    await screenshot('after-deletion');
  });
});
