// Flight tool benchmarks, run by hand (bench/flight_tools/run):
//   1. a 200 MB system-firmware zip from the loopback stand-in onto a camera disk through the camera
//      information dialog (download, unzip, copy) against curl -o, unzip and cp of the same file;
//      and the page's JavaScript heap before and after;
//   2. the mark parser on 100,000 records: from choosing the file to the table shown, and the export
//      against python's csv writer over the same rows.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { cleanup, norvaPath, start, tempDir, until } from '../../tests/e2e/lib/harness.mjs';
import { startRemoteService } from '../../tests/e2e/lib/remote_service.mjs';

const webDist = process.env.NORVA_WEB_DIST ?? join(import.meta.dirname, '..', '..', 'web', 'dist');
const seconds = (t0) => (performance.now() - t0) / 1000;
const time = (fn) => { const t0 = performance.now(); fn(); return seconds(t0); };

const work = tempDir('norva-tools-bench-');
const data = join(work, 'data');
const answers = join(work, 'answers.jsonl');
mkdirSync(join(data, 'userData', 'settings'), { recursive: true });
writeFileSync(join(data, 'userData', 'settings', 'settings.json'), JSON.stringify({ language: 'EN', theme: 'Dark', skip_login: false }));
writeFileSync(answers, '');

// The firmware package: 200 MB image in nested version folders, stored, made by python's zipfile.
const zip = join(work, 'fw.zip');
execFileSync('/usr/bin/python3', ['-c', `
import os, zipfile, sys
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:
    z.writestr('9.9.9/', b'')
    with z.open('9.9.9/big.bin', 'w', force_zip64=True) as f:
        block = os.urandom(1 << 20)
        for _ in range(200):
            f.write(block)
`, zip]);

const service = await startRemoteService();
await service.mode({ files: { 5: zip }, firmware: { cameraFirmware: '', mainFirmware: '', pitchFirmware: '', yawFirmware: '', systemFirmware: '9.9.9' } });
const norva = await start(norvaPath, ['--data-dir', data, '--web-root', webDist], {
  env: { NORVA_SERVICE_BASE: service.base, NORVA_TEST_DIALOG_ANSWERS: answers },
});
try {
  const login = await norva.page('loginScreen');
  await login.waitForSelector('[data-key="skipLogin"]');
  await login.click('[data-key="skipLogin"]');
  const main = await norva.page('main');
  await until('the main window', async () => (await main.evaluate(() => location.hash)) === '#/section'
    && main.evaluate(() => Boolean(document.querySelector('.main-layout'))), 30000);
  const emit = (name, payload) => main.evaluate((n, p) => norva.emit(n, p), name, payload);

  // 1. Firmware.
  const gps = join(work, 'gps');
  mkdirSync(gps);
  await emit('handleUsb', true);
  await emit('handleGPSInfo', { user_info: null, norva_info: { model: 'NORVAN795PRO', sn: 'B1', drone: 'NONE', firmware: '1.0', version: 'v', camera_config: { storageType: 1 } }, firmware_info: null, drives: [], opts: [], downloadopt: false });
  await emit('handleDrives', { name: 'GPS', drive: gps + '/', total: 1, free: 1 });
  await emit('cameraInfo');
  await until('the offered system version', () => main.$eval('[data-firmware="5"] [data-key="offered"]', (e) => e.textContent.trim() === '9.9.9').catch(() => false), 20000);
  const heap = async () => (await main.metrics()).JSHeapUsedSize;
  const heapBefore = await heap();
  let t0 = performance.now();
  await main.$eval('[data-firmware="5"] [data-key="firmwareAction"]', (b) => b.click());
  await until('the update', () => main.$$eval('.ant-notification-notice', (els) => els.some((e) => /Successful|Failed/.test(e.textContent))), 600000);
  const dialogSeconds = seconds(t0);
  const heapAfter = await heap();
  const ok = readFileSync(join(gps, 'SYSTEM', 'NORVA.bin')).length === 200 * 1024 * 1024;
  const by = join(work, 'by-hand');
  mkdirSync(by);
  const handSeconds = time(() => {
    execFileSync('curl', ['-s', '-o', join(by, 'fw.zip'), `${service.base}/api/download?fileType=5`]);
    execFileSync('unzip', ['-q', '-o', join(by, 'fw.zip'), '-d', join(by, 'x')]);
    execFileSync('cp', [join(by, 'x', '9.9.9', 'big.bin'), join(by, 'NORVA.bin')]);
  });
  console.log(`firmware 200 MB: dialog ${dialogSeconds.toFixed(2)} s (image ok: ${ok}), curl+unzip+cp ${handSeconds.toFixed(2)} s, ratio ${(dialogSeconds / handSeconds).toFixed(2)} (goal <= 1.3); page heap growth ${((heapAfter - heapBefore) / 1048576).toFixed(1)} MB (goal < 50)`);
  rmSync(by, { recursive: true, force: true });
  await main.evaluate(() => document.querySelectorAll('.ant-modal-close').forEach((b) => b.offsetParent && b.click()));

  // 2. Mark parser.
  const records = 100000;
  const mrk = join(work, 'big.mrk');
  const buf = Buffer.alloc(48 * records);
  for (let i = 0; i < records; i++) {
    const o = i * 48;
    buf.writeUInt8(0x40, o);
    buf.writeUInt8((i % 5) + 1, o + 1);
    buf.writeUInt16LE(Math.floor(i / 5) + 1, o + 2);
    buf.writeDoubleLE(1398564000 + i, o + 4);
    buf.writeDoubleLE(-2302974.0 + i * 0.01, o + 12);
    buf.writeDoubleLE(4394387.0, o + 20);
    buf.writeDoubleLE(3994123.0, o + 28);
    buf.writeUInt8(4, o + 43);
  }
  writeFileSync(mrk, buf);
  const out = join(work, 'export');
  mkdirSync(out);
  writeFileSync(answers, `${JSON.stringify(mrk)}\n${JSON.stringify(out)}\n`);
  await emit('markParser');
  await main.waitForSelector('[data-key="selectMrk"]', { visible: true });
  t0 = performance.now();
  await main.click('[data-key="selectMrk"]');
  await until('the table', async () => (await main.$$('[data-key="markRows"] tbody tr.ant-table-row')).length > 0, 60000);
  const shown = seconds(t0);
  t0 = performance.now();
  await main.click('[data-key="exportTxt"]');
  await until('the export', () => main.$$eval('.ant-message-notice', (els) => els.some((e) => /Export file/.test(e.textContent))), 60000);
  const exported = seconds(t0);
  const rows = readFileSync(join(out, 'ExportPOS.txt'), 'utf8').split(/\r?\n/).filter(Boolean).slice(1).map((l) => l.split(','));
  writeFileSync(join(work, 'rows.json'), JSON.stringify(rows));
  const pythonSeconds = time(() => execFileSync('/usr/bin/python3', ['-c', `
import csv, json, sys
rows = json.load(open(sys.argv[1]))
with open(sys.argv[2], 'w', newline='') as f:
    w = csv.writer(f)
    w.writerow(['Id', 'Camera', 'Group', 'Lat', 'Lon', 'AbsAlt', 'Pitch', 'Roll', 'Yaw', 'Q', 'Date', 'Time'])
    w.writerows(rows)
`, join(work, 'rows.json'), join(work, 'python.csv')]));
  console.log(`mark parser ${records} records: table shown ${shown.toFixed(2)} s (goal < 1), export ${exported.toFixed(2)} s, python csv ${pythonSeconds.toFixed(2)} s, ratio ${(exported / pythonSeconds).toFixed(2)} (goal <= 2)`);
} finally {
  await norva.stop();
  service.stop();
  cleanup(work);
}
