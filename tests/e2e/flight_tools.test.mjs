// The camera information dialog, the tool dialogs and the flight arrangement in the real norva,
// against the loopback stand-in of the remote service. Camera disks are plain folders; the camera's
// description reaches the page as the events the camera intake sends.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { cleanup, norvaPath, sleep, start, tempDir, until } from './lib/harness.mjs';
import { startTrap } from './lib/trap.mjs';
import { sidePanelControls } from './lib/side_panel.mjs';
import { startRemoteService } from './lib/remote_service.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const webDist = process.env.NORVA_WEB_DIST ?? join(here, '..', '..', 'web', 'dist');
const shotDir = join(process.env.NORVA_BIN_DIR ?? join(here, '..', '..', 'build', 'default', 'bin'), '..', 'e2e-screenshots');

async function screenshot(page, name) {
  mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: join(shotDir, `${name}.png`), type: 'png' });
}

// Every file under a folder, relative, sorted.
function filesUnder(root) {
  if (!existsSync(root)) return [];
  const out = [];
  const walk = (dir, prefix) => {
    for (const e of readdirSync(dir, { withFileTypes: true })) {
      if (e.isDirectory()) walk(join(dir, e.name), `${prefix}${e.name}/`);
      else out.push(`${prefix}${e.name}`);
    }
  };
  walk(root, '');
  return out.sort();
}

// The stand-in's body of an image download of this kind.
function imageBody(fileType) {
  const body = Buffer.alloc(256 * 1024);
  for (let i = 0; i < body.length; i++) body[i] = (i * 31 + fileType) & 0xff;
  return body;
}

// A real 8x8 grey JPEG without metadata.
const tinyJpeg = () => execFileSync('cjpeg', ['-quality', '50'], { input: Buffer.concat([Buffer.from('P6 8 8 255\n'), Buffer.alloc(192, 128)]) });

// Tags of photos as ExifTool reads them, numbers as numbers.
const exifTags = (files, tags) => JSON.parse(execFileSync('exiftool', ['-j', '-n', ...tags.map((t) => `-${t}`), ...files]).toString());

// The configuration row of a camera model, as the camera disk fixtures make it.
function cameraConfigs(label, storageType, rule) {
  const script = 'import json, sys; sys.path.insert(0, sys.argv[1]); from make_camera import config_rows; '
    + 'print(json.dumps(config_rows(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))))';
  return execFileSync('/usr/bin/python3', ['-c', script, join(here, '..', 'fixtures', 'camera'), label, String(storageType), String(rule)]);
}

// One 48-byte mark record: head, lens, trigger, GPS seconds, ECEF x y z, angles in hundredths, RTK code.
function markRecord(lens, trigger, angles = [150, -9000, 4500], rtk = 4) {
  const b = Buffer.alloc(48);
  b.writeUInt8(0x40, 0);
  b.writeUInt8(lens, 1);
  b.writeUInt16LE(trigger, 2);
  b.writeDoubleLE(1398564000 + trigger, 4);
  b.writeDoubleLE(-2302974.0, 12);
  b.writeDoubleLE(4394387.0, 20);
  b.writeDoubleLE(3994123.0, 28);
  b.writeInt16LE(angles[0], 36);
  b.writeInt16LE(angles[1], 38);
  b.writeInt16LE(angles[2], 40);
  b.writeUInt8(rtk, 43);
  return b;
}

const OPT_XML = (name, focal, k1) => `<?xml version="1.0" encoding="utf-8"?>
<OpticalProperties version="1">
    <Id>1</Id>
    <Name>${name}</Name>
    <ImageDimensions><Width>6000</Width><Height>4000</Height></ImageDimensions>
    <CameraModelType>Perspective</CameraModelType>
    <CameraModelBand>Visible</CameraModelBand>
    <SensorSize>23.5</SensorSize>
    <FocalLength>${focal}</FocalLength>
    <Distortion><K1>${k1}</K1><K2>0.01</K2><K3>0</K3><P1>0.0001</P1><P2>-0.0002</P2><Direct>true</Direct></Distortion>
    <PrincipalPoint><X>3010.5</X><Y>1995.25</Y></PrincipalPoint>
    <AspectRatio>1</AspectRatio>
    <Skew>0</Skew>
</OpticalProperties>
`;

describe('flight tools', () => {
  let trap;
  let service;
  let norva;
  let main;
  let data;
  let work;
  let answersFile;
  const dirs = [];

  const answer = (...values) => writeFileSync(answersFile, values.map((v) => JSON.stringify(v)).join('\n') + '\n');
  const emit = (name, payload) => main.evaluate((n, p) => norva.emit(n, p), name, payload);
  // A DOM click: a modal still moving into place cannot swallow it.
  const press = (selector) => main.$eval(selector, (e) => e.click());
  const text = (selector) => main.$eval(selector, (e) => e.textContent.trim());
  const notices = () => main.$$eval('.ant-notification-notice, .ant-message-notice', (els) => els.map((e) => e.textContent.trim()));
  const clearNotices = () => main.evaluate(() => document.querySelectorAll('.ant-notification-notice, .ant-message-notice').forEach((e) => e.remove()));
  const logTail = () => { try { return readFileSync(join(data, 'logs', 'norva.log'), 'utf8').split('\n').slice(-15).join('\n'); } catch { return ''; } };
  // On a time-out the notices shown and the log's end say what happened instead.
  const waitNotice = (what, timeoutMs = 20000) => until(`the notice "${what}"`, async () => (await notices()).some((n) => n.includes(what)), timeoutMs)
    .catch(async (e) => { throw new Error(`${e.message}; shown: ${JSON.stringify(await notices())}; log:\n${logTail()}`); });
  const closeDialogs = () => main.evaluate(() => document.querySelectorAll('.ant-modal-wrap .ant-modal-close').forEach((b) => b.offsetParent && b.click()));

  before(async () => {
    assert.ok(existsSync(join(webDist, 'index.html')), `no built front end in ${webDist}`);
    trap = await startTrap();
    service = await startRemoteService();
    data = tempDir('norva-tools-data-');
    work = tempDir('norva-tools-work-');
    dirs.push(data, work);
    answersFile = join(work, 'answers.jsonl');
    writeFileSync(answersFile, '');
    mkdirSync(join(data, 'userData', 'settings'), { recursive: true });
    writeFileSync(join(data, 'userData', 'settings', 'settings.json'), JSON.stringify({ language: 'EN', theme: 'Dark', skip_login: false }));
    const configs = join(work, 'camera_configs.json');
    writeFileSync(configs, cameraConfigs('NORVA T587 PRO', 0, 1));
    norva = await start(norvaPath, ['--data-dir', data, '--camera-configs', configs, '--web-root', webDist], {
      env: {
        ...trap.env(), NORVA_SERVICE_BASE: service.base, NORVA_TEST_DIALOG_ANSWERS: answersFile,
        NORVA_CONTACT: 'Tel 400-000-0000\nmail@norva.example', NORVA_CONTACT_CODES: `${service.base}/codes/wechat.png`,
      },
    });
    // Skipping the login (a start always asks again).
    const login = await norva.page('loginScreen');
    await login.waitForSelector('[data-key="skipLogin"]');
    await login.click('[data-key="skipLogin"]');
    main = await norva.page('main');
    await until('the main window at /section', async () => (await main.evaluate(() => location.hash)) === '#/section'
      && main.evaluate(() => Boolean(document.querySelector('.main-layout'))), 60000);
    // The dialogs' downloads and files go through the page's plugin operations: without them every
    // test here fails, from here.
    await main.evaluate(() => norva.invoke('plugin:path|resolve_directory', { directory: 'AppData' }));
  });

  after(async () => {
    await norva?.stop();
    for (const d of dirs) cleanup(d);
    service?.stop();
    await trap?.close();
    assert.deepEqual(trap?.hits ?? [], [], 'requests that would have left the machine');
  });

  // A camera as the intake announces it: its description, then one summary per disk.
  async function connect({ model, storageType, disks, firmware = '1.0.0', downloadopt = true, sn = 'SN0001', open = true }) {
    await emit('handleUsb', false);
    await emit('handleUsb', true);
    await emit('handleGPSInfo', {
      user_info: null,
      norva_info: { firmware, version: 'V7', sn, model, drone: 'M300', shutter: 'Q:1234,Y:1200', life_cycle: 20, camera_config: { storageType, cameraType: 3 } },
      firmware_info: { CameraVersion: { X: 'NorvaElf V1.9.0' }, SystemVersion: { Sys: '' }, GimbalVersion: { Pitch: '1.0', Yaw: '1.0' } },
      drives: [], opts: [], downloadopt,
    });
    for (const [name, drive] of disks) {
      mkdirSync(drive, { recursive: true });
      await emit('handleDrives', { name, drive: drive + '/', total: 1000000, free: 400000 });
    }
    if (open) await openCameraInfo();
  }

  async function openCameraInfo() {
    await emit('cameraInfo');
    await main.waitForSelector('[data-dialog="cameraInfo"] [data-firmware="0"]', { visible: true });
  }

  async function chooseLanguage(code) {
    // a dialog closing still lies over the menu bar
    await until('no dialog open', () => main.evaluate(() => ![...document.querySelectorAll('.ant-modal-wrap')].some((w) => w.style.display !== 'none')));
    await main.click('.menu[data-key="settings"] > .menu-title');
    await main.waitForSelector(`.menu[data-key="settings"] [data-key="${code}"]`);
    await main.click(`.menu[data-key="settings"] [data-key="${code}"]`);
    await until(`the ${code} menus`, async () => (await text('.menu[data-key="settings"] > .menu-title')) === (code === 'CN' ? '设置' : 'Settings'));
  }

  // A one-disk (Unite) camera whose disk is the folder `name` under the work folder.
  async function connectUnite(name) {
    const cam = join(work, name);
    await connect({ model: 'NORVAT587PRO', storageType: 0, disks: [['NORVA', cam]] });
    return cam;
  }

  const row = (kind) => `[data-dialog="cameraInfo"] [data-firmware="${kind}"]`;
  const rowState = (kind) => main.$eval(row(kind), (tr) => ({
    shown: tr.style.display !== 'none',
    installed: tr.querySelector('[data-key="installed"]').textContent.trim(),
    offered: tr.querySelector('[data-key="offered"]').textContent.trim(),
    action: tr.querySelector('[data-key="firmwareAction"]')?.textContent.trim() ?? null,
  }));
  const clickAction = (kind) => main.$eval(`${row(kind)} [data-key="firmwareAction"]`, (b) => b.click());
  const idle = () => until('the dialog idle', () => main.$eval('[data-dialog="cameraInfo"]', (d) => !d.querySelector('.ant-spin-spinning')), 30000);

  test('camera information: versions asked when the camera arrives, Update/Latest in both languages, hidden system row', async () => {
    await service.reset();
    await closeDialogs();
    // The camera's information alone (dialog closed) asks for the offered versions.
    await connect({ model: 'NORVAT587PRO', storageType: 0, disks: [['NORVA', join(work, 'cam-unite')]], open: false });
    await until('the query on the camera information', async () => (await service.requests()).some((r) => r.path === '/api/firmware/new/query'));
    await openCameraInfo();
    await until('the offered versions', async () => (await rowState(0)).offered === '2.0.0');
    assert.deepEqual(await rowState(0), { shown: true, installed: '1.9.0', offered: '2.0.0', action: 'Update' });
    assert.deepEqual(await rowState(1), { shown: true, installed: '1.0.0', offered: '1.5.0', action: 'Update' });
    assert.deepEqual(await rowState(2), { shown: true, installed: '1.0', offered: '0', action: 'Latest' });
    assert.deepEqual(await rowState(3), { shown: true, installed: '1.0', offered: '1.1.0', action: 'Update' });
    assert.equal((await rowState(5)).shown, false);
    const query = (await service.requests()).find((r) => r.path === '/api/firmware/new/query');
    assert.deepEqual(query.query, { model: 'NORVAT587PRO', software: '0', drone: 'M300', version: 'V7', systemVersion: '1.0.0' });
    await screenshot(main, 'camera-info');

    // In Chinese the buttons carry their texts, not the codes (the UI kit spaces two-letter texts).
    await closeDialogs();
    await chooseLanguage('CN');
    try {
      await openCameraInfo();
      assert.deepEqual([await rowState(0), await rowState(2)].map((r) => r.action.replace(/\s/g, '')), ['更新', '已是最新']);
      await screenshot(main, 'camera-info-cn');
    } finally {
      await closeDialogs();
      await chooseLanguage('EN');
    }
  });

  test('camera information offline: no "0" and no "Latest", the failure said; asked again on opening', async () => {
    await service.reset();
    await service.mode({ down: true });
    await connectUnite('cam-offline');
    await main.waitForSelector('[data-dialog="cameraInfo"] [data-key="offeredState"][data-state="failed"]');
    assert.match(await text('[data-dialog="cameraInfo"] [data-key="offeredState"]'), /The latest firmware versions could not be fetched/);
    for (const kind of [0, 1, 2, 3]) {
      const state = await rowState(kind);
      assert.deepEqual([state.offered, state.action], ['—', null], `row ${kind}`);
    }
    assert.equal((await rowState(0)).installed, '1.9.0');
    await screenshot(main, 'camera-info-offline');
    await service.mode({ down: false });
    await closeDialogs();
    await openCameraInfo();
    await until('the versions once online', async () => (await rowState(0)).action === 'Update');
    assert.equal(await main.$('[data-dialog="cameraInfo"] [data-key="offeredState"]'), null);
    await closeDialogs();
  });

  test('main control update lands byte-identical at SYSTEM/NORVA.bin, the temporary gone; 404 and a short body fail', async () => {
    await service.reset();
    const cam = await connectUnite('cam-main');
    await until('the offered versions', async () => (await rowState(1)).action === 'Update');
    await clearNotices();
    await clickAction(1);
    await waitNotice('Download Successful');
    await idle();
    assert.ok(readFileSync(join(cam, 'SYSTEM', 'NORVA.bin')).equals(imageBody(1)), 'NORVA.bin differs from the served image');
    assert.deepEqual(filesUnder(cam), ['SYSTEM/NORVA.bin']);
    assert.deepEqual(filesUnder(join(data, 'temp')), []);
    const download = (await service.requests()).find((r) => r.path === '/api/download');
    assert.deepEqual(download.query, { fileType: '1', version: '', model: 'NORVAT587PRO', cameraSn: 'SN0001', software: '0', fileVersion: '1.5.0', drone: 'M300' });

    for (const mode of [{ missing: [3] }, { cutBody: true }, { html: [3] }]) {
      await service.reset();
      await service.mode(mode);
      await clearNotices();
      const before = filesUnder(cam);
      await clickAction(3);
      await waitNotice('Update Failed');
      if (mode.missing) await waitNotice('file does not exist');
      await idle();
      assert.deepEqual(filesUnder(cam), before, `camera changed after ${JSON.stringify(mode)}`);
      assert.deepEqual(filesUnder(join(data, 'temp')), [], `temporary left after ${JSON.stringify(mode)}`);
    }
    await screenshot(main, 'camera-info-failed');

  });

  test('lens information into app (Unite); Apart without GPS fails with nothing written', async () => {
    await service.reset();
    await service.mode({ zips: { 4: [{ name: 'q.opt', text: OPT_XML('q', 35, 0) }, { name: 'x.opt', text: OPT_XML('x', 25, 0) }] } });
    const cam = await connectUnite('cam-lens');
    await clearNotices();
    await press('[data-key="downloadLens"]');
    await waitNotice('Lens information downloaded successfully');
    await idle();
    assert.deepEqual(filesUnder(cam), ['app/q.opt', 'app/x.opt']);
    assert.equal((await service.requests()).find((r) => r.path === '/api/download').query.fileVersion, '1');

    const front = join(work, 'cam-apart-front');
    await connect({ model: 'NORVAR836PRO', storageType: 1, disks: [['Front', front]] });
    await clearNotices();
    await press('[data-key="downloadLens"]');
    await waitNotice('Lens information download failed');
    await idle();
    assert.deepEqual(filesUnder(front), []);
  });

  test('system firmware: a zip with nested version folders, the image under its own name', async () => {
    await service.reset();
    await service.mode({ zips: { 5: [
      { name: '3.0.1/' }, { name: '3.0.1/3.0.1/' }, { name: '3.0.1/3.0.1/readme.txt', text: 'r' }, { name: '3.0.1/3.0.1/r836_301.bin', text: 'SYSTEM IMAGE' },
    ] } });
    const gps = join(work, 'cam-apart-gps');
    await connect({ model: 'NORVAR836PRO', storageType: 1, disks: [['GPS', gps], ['Front', join(work, 'cam-apart-q')]], firmware: '2.0.0' });
    assert.deepEqual(await rowState(5), { shown: true, installed: '2.0.0', offered: '3.0.1', action: 'Update' });
    assert.equal((await rowState(1)).shown, false);

    // A package whose only image climbs out of its folder: nothing unpacked outside, no image, no copy.
    const zips = (await service.mode({})).zips;
    await service.mode({ zips: { 5: [{ name: '../evil.bin', text: 'EVIL' }, { name: '3.0.1/' }, { name: '3.0.1/readme.txt', text: 'r' }] } });
    await clearNotices();
    await clickAction(5);
    await waitNotice('Update Failed');
    await idle();
    assert.deepEqual(filesUnder(gps), []);
    assert.equal(filesUnder(data).some((f) => f.endsWith('evil.bin')), false);
    await service.mode({ zips });
    await clearNotices();
    await clickAction(5);
    await waitNotice('Download Successful');
    await idle();
    assert.equal(readFileSync(join(gps, 'SYSTEM', 'r836_301.bin'), 'utf8'), 'SYSTEM IMAGE');
    assert.deepEqual(filesUnder(join(data, 'temp')), []);
    await closeDialogs();
  });

  test('mark parser: rows per lens sorted by Id, ExportPOS.txt', async () => {
    const mrk = join(work, 'flight.mrk');
    writeFileSync(mrk, Buffer.concat([markRecord(1, 10), markRecord(1, 9), markRecord(2, 9, [0, 0, 0], 50), markRecord(1, 2)]));
    const out = join(work, 'export');
    mkdirSync(out);
    const short = join(work, 'short.mrk');
    writeFileSync(short, markRecord(1, 1).subarray(0, 47));
    answer(short, mrk, out);
    await emit('markParser');
    await main.waitForSelector('[data-dialog="markParser"] [data-key="selectMrk"]', { visible: true });
    await clearNotices();
    await press('[data-dialog="markParser"] [data-key="selectMrk"]');
    await waitNotice('The mark file could not be parsed');
    await press('[data-dialog="markParser"] [data-key="selectMrk"]');
    await until('the mark rows', async () => (await main.$$('[data-key="markRows"] tbody tr.ant-table-row')).length === 3);
    const ids = await main.$$eval('[data-key="markRows"] tbody tr.ant-table-row', (trs) => trs.map((tr) => tr.querySelector('td').textContent.trim()));
    assert.deepEqual(ids, ['6', '41', '46']);
    await screenshot(main, 'mark-parser');
    await clearNotices();
    await press('[data-dialog="markParser"] [data-key="exportTxt"]');
    await waitNotice('Export file successful');
    const lines = readFileSync(join(out, 'ExportPOS.txt'), 'utf8').trim().split(/\r?\n/);
    assert.deepEqual(lines.slice(1).map((l) => l.split(',')[0]), ['6', '41', '42', '46']);
    await closeDialogs();
  });

  test('OPT conversion writes both files per lens', async () => {
    const q = join(work, 'q.opt');
    const x = join(work, 'x.opt');
    writeFileSync(q, OPT_XML('q', 35.5, -0.1));
    writeFileSync(x, OPT_XML('x', 25, 0.02));
    const out = join(work, 'opt-out');
    mkdirSync(out);
    answer([q, x], out);
    await emit('convertOpt');
    await main.waitForSelector('[data-dialog="convertOpt"] [data-key="selectOpt"]', { visible: true });
    await press('[data-dialog="convertOpt"] [data-key="selectOpt"]');
    await until('the chosen files', async () => (await main.$$('[data-key="optFiles"] li')).length === 2);
    await clearNotices();
    await press('[data-dialog="convertOpt"] [data-key="startConvert"]');
    await waitNotice('OPT file conversion completed');
    assert.deepEqual(readdirSync(out).sort(), ['q for Inpho.txt', 'q for MapMatrix.txt', 'x for Inpho.txt', 'x for MapMatrix.txt']);
    const reference = JSON.parse(execFileSync('/usr/bin/python3', [join(here, '..', 'fixtures', 'opt_texts', 'opt_reference.py')], {
      input: JSON.stringify([{ FocalLength: 35.5, SensorSize: 23.5, ImageDimensions: { Width: 6000, Height: 4000 }, PrincipalPoint: { X: 3010.5, Y: 1995.25 }, Distortion: { K1: -0.1, K2: 0.01, K3: 0, P1: 0.0001, P2: -0.0002 } }]),
    }).toString());
    assert.equal(readFileSync(join(out, 'q for MapMatrix.txt'), 'utf8'), reference[0][0]);
    assert.equal(readFileSync(join(out, 'q for Inpho.txt'), 'utf8'), reference[0][1]);
    await closeDialogs();
  });

  test('photo metadata of an ExifTool-written JPEG', async () => {
    const jpeg = join(work, 'photo.jpg');
    writeFileSync(jpeg, tinyJpeg());
    const xmp = join(work, 'photo.xmp');
    writeFileSync(xmp, `<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>
<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>
<rdf:Description rdf:about='' xmlns:norva='http://ns.norva.app/xmp/1.0/' xmlns:flight='http://ns.norva.app/flight/1.0/'
 norva:SN='SN0001' norva:DateTime='2024-05-01 10:00:00' norva:RTK='50' norva:Pitch='-90.5' norva:Roll='0.25' norva:Yaw='45'
 norva:NorvaData='true,7,x,6000,4000,0,1,23.5,25,-0.1,0.01,0,0.0001,-0.0002,TRUE,3010.5,1995.25,1,0,2024-05-01'
 flight:GpsLongitude='113.9' flight:GpsLatitude='22.5' flight:AbsoluteAltitude='80.5'/>
</rdf:RDF></x:xmpmeta><?xpacket end='w'?>`);
    execFileSync('exiftool', ['-q', '-overwrite_original', `-xmp<=${xmp}`, '-Model=NORVAT587PRO', '-ISO=200', '-ShutterSpeedValue=1/1000', '-WhiteBalance=Auto', jpeg]);
    await emit('photoMetadata');
    const input = await main.waitForSelector('[data-dialog="photoMetadata"] [data-key="photoFile"]');
    await input.uploadFile(jpeg);
    await main.waitForSelector('[data-fact="sn"]');
    const facts = await main.$$eval('[data-fact]', (els) => Object.fromEntries(els.map((e) => [e.dataset.fact, e.textContent.trim()])));
    assert.deepEqual(
      { model: facts.model, sn: facts.sn, shutter: facts.shutter, iso: facts.iso, lon: facts.lon, lat: facts.lat, alt: facts.alt, rtk: facts.rtk, pitch: facts.pitch, yaw: facts.yaw },
      { model: 'NORVAT587PRO', sn: 'SN0001', shutter: '1/1000', iso: '200', lon: '113.9', lat: '22.5', alt: '80.5', rtk: 'Fixed', pitch: '-90.5', yaw: '45' },
    );
    assert.equal(await text('[data-lens-field="focalLength"]'), '25');
    await screenshot(main, 'photo-metadata');
    await closeDialogs();
  });

  test('engine: the chosen path is saved and TileProduction starts the engine', async () => {
    const engine = join(work, 'engine');
    mkdirSync(engine);
    writeFileSync(join(engine, 'CCEngine.exe'), '#!/bin/sh\necho "$@" > "$(dirname "$0")/args.txt"\n');
    chmodSync(join(engine, 'CCEngine.exe'), 0o755);
    await emit('setupCCEngine');
    await main.waitForSelector('[data-dialog="setupCCEngine"] [data-key="engineTile"]', { visible: true });
    assert.equal(await main.$eval('[data-key="engineTile"]', (b) => b.disabled), true);
    answer(engine);
    await press('[data-key="selectEnginePath"]');
    await until('the shown path', async () => (await text('[data-key="enginePath"]')) === engine);
    await until('the saved path', async () => (await main.evaluate(() => norva.invoke('get_software_settings', {}))).user_config.cc_engine_path === engine);
    await press('[data-key="engineTile"]');
    await until('the engine stand-in', () => existsSync(join(engine, 'args.txt')), 10000);
    assert.equal(readFileSync(join(engine, 'args.txt'), 'utf8').trim(), '--type TileProduction');
    await closeDialogs();
  });

  test('feedback is sent only when valid', async () => {
    await service.reset();
    await emit('feedback');
    await main.waitForSelector('[data-dialog="feedback"] [data-key="contact"]', { visible: true });
    await main.type('[data-key="contact"]', '1,812345678');
    await main.type('[data-key="feedbackContent"]', 'the survey calculator is handy');
    await clearNotices();
    await press('[data-key="submitFeedback"]');
    await waitNotice('The contact information is not valid');
    await sleep(500);
    assert.equal((await service.requests()).filter((r) => r.path === '/api/contact/feedback').length, 0);
    await main.click('[data-key="contact"]', { clickCount: 3 });
    await main.type('[data-key="contact"]', '13812345678');
    await press('[data-key="submitFeedback"]');
    await waitNotice('Feedback submitted successfully!');
    const sent = (await service.requests()).filter((r) => r.path === '/api/contact/feedback');
    assert.equal(sent.length, 1);
    assert.deepEqual(JSON.parse(sent[0].body), { contactType: 1, contact: '13812345678', feedback: 'the survey calculator is handy' });
  });

  test('contact: the contact data of the deployment; its codes only in Chinese', async () => {
    await emit('contactUs');
    await main.waitForSelector('[data-dialog="contactUs"] [data-key="contactLine"]', { visible: true });
    const lines = await main.$$eval('[data-dialog="contactUs"] [data-key="contactLine"]', (els) => els.map((e) => e.textContent.trim()));
    assert.deepEqual(lines, ['Tel 400-000-0000', 'mail@norva.example']);
    assert.equal((await main.$$('[data-dialog="contactUs"] [data-key="contactCode"]')).length, 0);
    await screenshot(main, 'contact');
    await closeDialogs();
  });

  test('survey calculator: the defaults and a changed resolution', async () => {
    await emit('surveyCalculator');
    await main.waitForSelector('[data-dialog="surveyCalculator"] [data-key="count"]', { visible: true });
    const out = () => main.$$eval('[data-dialog="surveyCalculator"] b[data-key]', (els) => Object.fromEntries(els.map((e) => [e.dataset.key, e.textContent.trim()])));
    assert.deepEqual(await out(), {
      Ha: '136.364', gsdHigh: '1.39', gsdLow: '1.5', length: '122.88', width: '81.84', coverage: '10056.5', shift: '0.67',
      shiftHigh: '0.72', shiftLow: '0.67', photoInterval: '16.4', lineInterval: '36.8', OfHigh: '78.4', OsHigh: '67.6',
      OfLow: '80', OsLow: '70', count: '1659', countExpanded: '2688', count5: '8298', count5Expanded: '13443', // from H as shown, 136.364
    });
    const typeInto = (key, value) => main.$eval(`[data-dialog="surveyCalculator"] input[data-key="${key}"]`, (e, value) => {
      e.value = value;
      e.dispatchEvent(new Event('input'));
      e.dispatchEvent(new Event('change'));
    }, value);
    await typeInto('g', '3');
    await until('the new height', async () => (await main.$eval('input[data-key="H"]', (e) => e.value)) === '272.727');
    await screenshot(main, 'survey-calculator');
    // Unusable inputs are refused with a message naming them, and no figure stays: a ground
    // resolution of 0 (it gave a negative GSD), an emptied field, full side overlap (it gave 0
    // photos) and a huge area (it gave counts in the hundreds of trillions).
    const refused = '[data-dialog="surveyCalculator"] [data-key="surveyRefused"]';
    for (const [key, value, said] of [
      ['g', '0', 'Ground resolution (cm) must be greater than 0'],
      ['g', '', 'Ground resolution (cm): enter a number'],
      ['Os', '100', 'Side overlap (%) must be at least 0 and below 100'],
      ['A', '100000000', 'Area (km²) must be from 0 to 1000'],
    ]) {
      await typeInto(key, value);
      await until(`the message for ${key} "${value}"`, async () => (await main.$(refused)) && (await text(refused)) === said);
      assert.deepEqual(Object.values(await out()).filter((v) => v !== ''), [], `${key} "${value}"`);
      assert.equal(await main.$eval(`input[data-key="${key}"]`, (e) => e.value), value, 'the typed text stays');
      await typeInto(key, key === 'g' ? '3' : key === 'Os' ? '70' : '1');
      await until('the figures back', async () => (await out()).count !== '' && !(await main.$(refused)));
    }
    await closeDialogs();
  });

  test('arrangement: header binding, the "_F" refusal, Generate Flight, Rewrite EXIF/XMP, Read Flight', async () => {
    const photosDir = join(work, 'arrange', 'down');
    mkdirSync(photosDir, { recursive: true });
    for (const n of ['X_0001.JPG', 'X_0002.JPG']) writeFileSync(join(photosDir, n), tinyJpeg());
    const lensDir = join(work, 'arrange', 'lens');
    mkdirSync(lensDir);
    writeFileSync(join(lensDir, 'x.opt'), OPT_XML('x', 25, 0));
    const pos = join(work, 'arrange', 'pos.csv');
    writeFileSync(pos, '\uFEFFID,Camera,Group,Lat,Lon,AbsAlt,Speed\r\n1,3,00001,22.5,113.9,80.5,5\r\n\r\n2,3,00002,22.6,113.8,81,5\r\n');
    const target = join(work, 'arrange', 'target');
    mkdirSync(target);

    await main.evaluate(() => { location.hash = '#/arrange'; });
    await main.waitForSelector('[data-view="arrange"] [data-key="generateFlight"]');
    answer(lensDir);
    await press('[data-key="arrangeLens"]');
    await until(`the lens folder (${await notices()})`, async () => (await text('[data-key="lensFolder"]')) === lensDir);
    answer(photosDir);
    await press('[data-group="2"] [data-key="arrangePhotos"]');
    await until('the photos', async () => (await main.$eval('[data-group="2"] [data-key="photoCount"]', (e) => e.textContent)) === '2');
    answer(pos);
    await press('[data-view="arrange"] [data-key="arrangePos"]');
    await main.waitForSelector('[data-column="6"]');
    const bound = await main.$$eval('[data-pos-file="0"] [data-column]', (els) => els.map((e) => e.dataset.bound));
    assert.deepEqual(bound, ['id', 'camera', 'group', 'lat', 'lon', 'abs_alt', 'unknown']);
    assert.equal(await main.$eval('[data-group="2"] [data-key="rowCount"]', (e) => e.textContent), '2');
    await screenshot(main, 'arrange');

    // Every control of the panel inside the 360-px side panel, the page laid out at 1280 × 720 and
    // at 1920 × 1080 (the window itself is at least 1200 × 800).
    for (const [width, height] of [[1280, 720], [1920, 1080]]) {
      await main.setViewport({ width, height });
      await until(`a ${width} × ${height} page`, () => main.evaluate((w, h) => window.innerWidth === w && window.innerHeight === h, width, height));
      const outside = await sidePanelControls(main, '[data-view="arrange"]');
      assert.ok(outside.count > 15, `${outside.count} controls`);
      assert.deepEqual(outside.outside, [], `controls outside the panel at ${width} × ${height}`);
      assert.equal(outside.scrolls, false, `the panel scrolls sideways at ${width} × ${height}`);
      assert.deepEqual(outside.faint, [], `controls whose text is hard to read at ${width} × ${height}`);
      await screenshot(main, `arrange-${width}x${height}`);
    }
    await main.setViewport(null);

    await main.waitForSelector('[data-key="arrangeModel"] option[value="NORVAT587PRO"]');
    await main.select('[data-key="arrangeModel"]', 'NORVAT587PRO');
    await main.type('[data-key="arrangeSn"]', 'SN0001');
    await main.type('[data-key="flightName"]', 'site01');
    await clearNotices();
    await press('[data-key="generateFlight"]');
    await waitNotice('The format of the flight name is incorrect');

    // The unbound column refuses; bound to a POS column, generation goes on into the target.
    await main.click('[data-key="flightName"]', { clickCount: 3 });
    await main.type('[data-key="flightName"]', 'site_F01');
    await clearNotices();
    await press('[data-key="generateFlight"]');
    await waitNotice('POS list fields not all matched, please reset');
    await main.select('[data-pos-file="0"] [data-column="6"]', 'q');
    answer(target);
    await clearNotices();
    await press('[data-key="generateFlight"]');
    await until('the lens files under the serial number', () => existsSync(join(target, 'site_F01', 'SN0001', 'x.opt')), 20000);
    // The POS list is copied after the lens files: wait for it rather than race it.
    await until('the POS list copied as the flight name', () => existsSync(join(target, 'site_F01', 'site_F01.txt')), 20000);
    // The end of the geotagging job: the event's notice, then the tagged copies beside untouched photos.
    await waitNotice('Flight generated');
    const copies = filesUnder(join(target, 'site_F01')).filter((f) => f.endsWith('.JPG'));
    assert.deepEqual(copies, ['X/X_01_00001.JPG', 'X/X_01_00002.JPG'], `log: ${logTail()}`);
    const tagged = exifTags(copies.map((f) => join(target, 'site_F01', f)), ['GPSLatitude', 'GPSLongitude', 'GPSAltitude']);
    assert.deepEqual(tagged.map((t) => [t.GPSLatitude, t.GPSLongitude]).sort(), [[22.5, 113.9], [22.6, 113.8]]);
    const originals = () => exifTags(['X_0001.JPG', 'X_0002.JPG'].map((n) => join(photosDir, n)), ['GPSLatitude']);
    assert.deepEqual(originals().map((t) => t.GPSLatitude), [undefined, undefined]);
    await screenshot(main, 'arrange-generated');

    // Rewrite EXIF/XMP tags the chosen photos themselves.
    await clearNotices();
    await press('[data-key="rewriteExif"]');
    await waitNotice('POS information written to Exif');
    assert.deepEqual(originals().map((t) => t.GPSLatitude), [22.5, 22.6]);

    // Read Flight on that folder: lens files from the serial number's folder, the POS list of the label.
    answer(join(target, 'site_F01'));
    await press('[data-key="readFlight"]');
    await until('the flight read back', async () => (await text('[data-key="lensFolder"]')) === join(target, 'site_F01', 'SN0001'), 20000);
    await main.waitForSelector('[data-pos-file="0"] [data-column="6"]');
    assert.match(await text('[data-pos-file="0"]'), /site_F01\.txt/);
  });

  test('arrangement: Back, Escape, Alt+Left and the logo lead back to the flight lists', async () => {
    const openArrange = async () => {
      await closeDialogs();
      await main.click('.menu[data-key="tools"] > .menu-title');
      await main.waitForSelector('.menu[data-key="tools"] [data-key="flightArrange"]');
      await main.click('.menu[data-key="tools"] [data-key="flightArrange"] span');
      await until('the arrangement', async () => (await main.evaluate(() => location.hash)) === '#/arrange');
      await main.waitForSelector('[data-view="arrange"] [data-key="back"]', { visible: true });
    };
    const backAt = (what) => until(`the flight lists after ${what}`, async () => (await main.evaluate(() => location.hash)) === '#/section'
      && Boolean(await main.$('[data-tab]')));
    await openArrange();
    await screenshot(main, 'arrange-back');
    await main.click('[data-view="arrange"] [data-key="back"]');
    await backAt('Back');
    await openArrange();
    await main.keyboard.press('Escape');
    await backAt('Escape');
    await openArrange();
    await main.keyboard.down('Alt');
    await main.keyboard.press('ArrowLeft');
    await main.keyboard.up('Alt');
    await backAt('Alt+Left');
    await openArrange();
    await main.click('[data-key="logo"]');
    await backAt('the logo');
  });
});
