import { describe, expect, it } from 'vitest';
import { compareVersions, installedCameraVersion } from './version';
import { installedVersions, offeredAction, offeredText, offeredVersions, rowAction, visibleRows, usageColour, shutterCount, lifeCycle, type Offered } from './firmwareRows';
import { lensBlock, parseDewarpData } from './lensBlock';
import { markQualityKey, photoRtkKey } from './rtk';
import { CONTACT_PATTERNS, checkFeedback, ContactKind } from './feedback';
import { allBound, arrangeRows, bindHeader, snakeCase } from './posColumns';
import { byId, exportRow, pascalKeys, rowsPerLens } from './markRows';
import { lensFileName, lensOfDisk, targetDisk } from './cameraDisks';

describe('versions', () => {
  it.each([
    ['2.3.10', '2.3.4', 1],
    ['2.3.4', '2.3.10', -1],
    ['1.0', '1.0.0', 0],
    ['1.0.1', '1.0', 1],
    ['', '0', 0],
    ['NULL', '0', 0],
    ['0.0.1', 'NULL', 1],
    ['V1.2', '1.1.9', 1],
  ])('%s vs %s', (a, b, sign) => expect(Math.sign(compareVersions(a, b))).toBe(sign));

  it.each([
    ['NorvaElf V2.3.4', '2.3.4'],
    ['NorvaElf', '0'],
    ['NorvaElf V', '0'],
    ['', '0'],
    ['NULL', '0'],
    [null, '0'],
    ['1.2.3', '1.2.3'],
  ])('installed camera version of %j is %s', (text, version) => expect(installedCameraVersion(text)).toBe(version));
});

describe('firmware rows', () => {
  const fw = { CameraVersion: { X: 'NorvaElf V2.3.4' }, GimbalVersion: { Pitch: '1.1', Yaw: '1.2' }, SystemVersion: { Sys: '3.0.0' } };
  it.each([
    ['NORVAT587PRO', { 0: '2.3.4', 1: '5.0', 2: '1.1', 3: '1.2', 5: '0' }, [0, 1, 2, 3]],
    ['NORVAN795PRO', { 0: '2.3.4', 1: '0', 2: '1.1', 3: '1.2', 5: '5.0' }, [0, 2, 3, 5]],
    ['NORVAR836PRO', { 0: '2.3.4', 1: '0', 2: '1.1', 3: '1.2', 5: '5.0' }, [0, 2, 3, 5]],
    ['NORVAT913PRO', { 0: '2.3.4', 1: '0', 2: '1.1', 3: '1.2', 5: '5.0' }, [0, 2, 3, 5]],
    ['NORVAW152PRO', { 0: '2.3.4', 1: '0', 2: '1.1', 3: '1.2', 5: '3.0.0' }, [0, 1, 5]],
  ])('%s: installed versions and visible rows', (model, versions, rows) => {
    expect(installedVersions({ norva_info: { model, firmware: '5.0' }, firmware_info: fw })).toEqual(versions);
    expect(visibleRows(model)).toEqual(rows);
  });

  it('a camera without firmware information has "0" everywhere', () => {
    expect(installedVersions({ norva_info: null, firmware_info: null })).toEqual({ 0: '0', 1: '0', 2: '0', 3: '0', 5: '0' });
  });

  it('offered versions: empty texts are "0"; Update only when newer', () => {
    const offered = offeredVersions({ cameraFirmware: '2.3.10', mainFirmware: '', pitchFirmware: '1.1', yawFirmware: '1.0', systemFirmware: '3.0.1' });
    expect(offered).toEqual({ 0: '2.3.10', 1: '0', 2: '1.1', 3: '1.0', 5: '3.0.1' });
    expect(rowAction('2.3.4', offered[0])).toBe('Update');
    expect(rowAction('5.0', offered[1])).toBe('Latest');
    expect(rowAction('1.1', offered[2])).toBe('Latest');
    expect(rowAction('1.2', offered[3])).toBe('Latest');
  });

  it.each<[Offered, (string | null)[], (string | null)[]]>([
    [{ state: 'none' }, [null, null], [null, null]],
    [{ state: 'fetching' }, [null, null], [null, null]],
    [{ state: 'failed', error: 'network' }, [null, null], [null, null]], // never "0" and "Latest"
    [{ state: 'fetched', versions: { 0: '2.0', 1: '0', 2: '0', 3: '0', 5: '0' } }, ['2.0', '0'], ['Update', 'Latest']],
  ])('offered %j: rows 0 and 1 show %j and offer %j', (offered, texts, actions) => {
    expect([offeredText(offered, 0), offeredText(offered, 1)]).toEqual(texts);
    expect([offeredAction('1.0', offered, 0), offeredAction('1.0', offered, 1)]).toEqual(actions);
  });

  it.each([[59, 'green'], [60, 'amber'], [79.9, 'amber'], [80, 'red'], [0, 'green']])('disk %s %% used is %s', (used, colour) =>
    expect(usageColour(used, 100)).toBe(colour));

  it('shutter count and life cycle', () => {
    expect(shutterCount('Q:12345,Y:12000')).toBe(12345);
    expect(shutterCount('')).toBe(0);
    expect(lifeCycle(undefined)).toBe(150000);
    expect(lifeCycle(0)).toBe(150000);
    expect(lifeCycle(20)).toBe(200000);
  });
});

describe('lens block', () => {
  const fields = ['true', '7', 'skip', '8192', '5460', '0', '1', '35.9', '35.5', '-0.1', '0.02', '0.003', '0.0001', '-0.0002', 'TRUE', '4096.5', '2730.25', '1', '0', '2024-05-01'];
  it('20 fields, the "true" flag in any case', () => {
    const b = lensBlock(fields.join(','), undefined)!;
    expect(b).toMatchObject({ read: true, id: '7', pixelWidth: 8192, pixelHeight: 5460, sensorSize: 35.9, focalLength: 35.5, k1: -0.1, k3: 0.003, p2: -0.0002, direct: true, principalX: 4096.5, principalY: 2730.25, aspectRatio: 1, skew: 0, modified: '2024-05-01' });
  });
  it('19 fields leave the modification date empty', () => {
    expect(lensBlock(fields.slice(0, 19).join(','), undefined)).toMatchObject({ focalLength: 35.5, skew: 0, modified: null });
  });
  it('DewarpData overrides focal length, principal point, distortion and date', () => {
    const b = lensBlock(fields.join(','), '2024-06-02;8100,8100,10.5,-4.25,-0.2,0.03,0.001,0.002,0.004')!;
    expect(b.focalLength).toBeCloseTo((8100 * 35.9) / 8192, 12);
    expect(b).toMatchObject({ principalX: 4106.5, principalY: 2725.75, k1: -0.2, k2: 0.03, p1: 0.001, p2: 0.002, k3: 0.004, modified: '2024-06-02' });
  });
  it.each([
    ['short', '2024;1,2,3,4,5,6,7,8'],
    ['no date separator', '1,2,3,4,5,6,7,8,9'],
    ['garbage number', '2024;1,2,x,4,5,6,7,8,9'],
  ])('a %s DewarpData is ignored', (_name, dewarp) => {
    expect(parseDewarpData(dewarp)).toBeNull();
    expect(lensBlock(fields.join(','), dewarp)).toEqual(lensBlock(fields.join(','), undefined));
  });
  it.each([[undefined], [''], ['garbage'], [42]])('garbage NorvaData %j gives no block', (v) => expect(lensBlock(v, undefined)).toBeNull());
  it('non-numbers inside NorvaData are empty, not NaN', () => {
    expect(lensBlock('false,1,x,wide,5460', undefined)).toMatchObject({ read: false, pixelWidth: null, pixelHeight: 5460, focalLength: null });
  });
});

describe('RTK texts', () => {
  it.each([['16', 'single'], ['34', 'float'], ['50', 'fixed'], ['0', 'none'], ['', 'none'], [undefined, 'none'], ['51', 'none']])(
    'photo RTK %j', (v, key) => expect(photoRtkKey(v)).toBe(`tools.rtk.${key}`));
  it.each([[0, 'none'], [16, 'single'], [34, 'float'], [50, 'fixed'], [2, 'unknown'], [null, 'unknown'], ['x', 'unknown']])(
    'mark q %j', (q, key) => expect(markQualityKey(q)).toBe(`tools.rtk.${key}`));
});

describe('feedback', () => {
  it.each([
    [ContactKind.Phone, '13812345678', true],
    [ContactKind.Phone, '1,812345678', false], // a comma is no digit
    [ContactKind.Phone, '12812345678', false],
    [ContactKind.Phone, '138123456789', false],
    [ContactKind.QQ, '12345', true],
    [ContactKind.QQ, '01234', false],
    [ContactKind.WeChat, 'abcdef', true],
    [ContactKind.WeChat, 'abcde', false],
    [ContactKind.WeChat, 'a' + 'b'.repeat(40), true],
    [ContactKind.WeChat, '1abcdef', false],
    [ContactKind.Email, 'a.b@example.com', false],
    [ContactKind.Email, 'ab@example.com', true],
    [ContactKind.Email, 'ab@mail.com.cn', true],
    [ContactKind.Email, 'ab@mail.example.cn', false],
    [ContactKind.Other, 'anything at all', true],
  ])('kind %s contact %j valid: %s', (kind, contact, ok) => expect(checkFeedback(kind, contact, 'text').ok).toBe(ok));

  it.each([
    ['', 'x', 'tools.feedback.needContact'],
    ['  ', 'x', 'tools.feedback.needContact'],
    ['13812345678', '', 'tools.feedback.needContent'],
    ['13812345678', 'x'.repeat(201), 'tools.feedback.tooLong'],
  ])('contact %j content length %#', (contact, content, key) =>
    expect(checkFeedback(ContactKind.Phone, contact, content)).toEqual({ ok: false, key }));

  it('a 10,000-character near-miss is answered within 10 ms by every pattern', () => {
    const nearMisses = ['a' + 'b'.repeat(9998) + '!', '1'.repeat(9999) + 'x', 'a'.repeat(5000) + '@' + 'b'.repeat(4998) + '.'];
    for (const pattern of Object.values(CONTACT_PATTERNS)) {
      for (const text of nearMisses) {
        // The best of three runs: a backtracking pattern takes seconds on every one of them.
        const times = [0, 1, 2].map(() => {
          const started = performance.now();
          const matched = pattern.test(text);
          return matched ? Number.POSITIVE_INFINITY : performance.now() - started;
        });
        expect(Math.min(...times)).toBeLessThan(10);
      }
    }
  });
});

describe('contact dialog content', async () => {
  const { contactContent } = await import('./contact');
  const codes = 'https://x.example/wechat.png  https://x.example/video.png\nhttps://x.example/douyin.png';
  it.each([
    ['CN: lines and codes', 'CN', 'Tel 400-000\r\n\n  mail@x.example ', codes,
      { lines: ['Tel 400-000', 'mail@x.example'], codes: ['https://x.example/wechat.png', 'https://x.example/video.png', 'https://x.example/douyin.png'] }],
    ['EN: no codes', 'EN', 'Tel 400-000', codes, { lines: ['Tel 400-000'], codes: [] }],
    ['nothing set', 'CN', undefined, undefined, { lines: [], codes: [] }],
    ['blank settings', 'CN', ' \n ', '  ', { lines: [], codes: [] }],
  ])('%s', (_name, language, text, images, expected) => expect(contactContent(language, text, images)).toEqual(expected));
});

describe('POS header binding', () => {
  it.each([
    ['AbsAlt', 'abs_alt'], ['abs alt', 'abs_alt'], ['Abs-Alt', 'abs_alt'], ['ABS_ALT', 'abs_alt'], ['\uFEFF"Lat"', 'lat'],
    ['RltAlt', 'rlt_alt'], ['  ID ', 'id'],
  ])('%j is %s', (cell, name) => expect(snakeCase(cell)).toBe(name));

  it('known cells bind, others are unknown; no header binds nothing', () => {
    expect(bindHeader(['ID', 'Camera', 'Lat', 'Lon', 'AbsAlt', 'Speed'], 6)).toEqual(['id', 'camera', 'lat', 'lon', 'abs_alt', 'unknown']);
    expect(bindHeader([], 3)).toEqual(['unknown', 'unknown', 'unknown']);
    expect(bindHeader(null, 2)).toEqual(['unknown', 'unknown']);
    expect(allBound(bindHeader(['id', 'lat'], 2))).toBe(true);
    expect(allBound(bindHeader(['id', 'x'], 2))).toBe(false);
  });

  it('rows: quotes, BOM and empty lines; camera defaults to 3; empty angles are null', () => {
    const rows = arrangeRows(
      [['\uFEFF"1"', '"30.5"', '114.25', '100', '', '-90'], ['', '', '', '', '', ''], ['2', '30.6', '114.26', '101', '5', 'x']],
      ['id', 'lat', 'lon', 'abs_alt', 'yaw', 'pitch'],
    );
    expect(rows).toHaveLength(2);
    expect(rows[0]).toMatchObject({ id: '1', row_id: '1', camera: 3, photogroup_name: 'X', flight_id: 'none', lat: 30.5, lon: 114.25, abs_alt: 100, yaw: null, pitch: -90 });
    expect(rows[1]).toMatchObject({ id: '2', yaw: 5, pitch: null });
    expect(arrangeRows([['1', '5']], ['id', 'camera'])[0]).toMatchObject({ camera: 5, photogroup_name: 'Z' });
  });
});

describe('mark rows', () => {
  const rows = [{ Id: '10', Camera: 1 }, { Id: '9', Camera: 1 }, { Id: '2', Camera: 2 }, { Id: '', Camera: 2 }, { Id: '65532', Camera: 1 }, { Id: '3', Camera: 7 }];
  it('sorted by Id as numbers, per lens, other lens numbers left out', () => {
    expect(byId(rows).map((r) => r.Id)).toEqual(['2', '3', '9', '10', '65532', '']);
    expect(rowsPerLens(rows as never).map((l) => l.map((r) => r.Id))).toEqual([['9', '10', '65532'], ['2', ''], [], [], []]);
  });
  it.each([
    ['equal ids keep their order', ['2a', '1', '2b', ''], ['1', '2a', '2b', '']],
    ['sorted rows stay as they are', ['1', '2', '2', '10', 'x'], ['1', '2', '2', '10', 'x']],
    ['one row out of place', ['1', '3', '2', '4'], ['1', '2', '3', '4']],
  ])('%s', (_name, ids, expected) => {
    const input = ids.map((id) => ({ Id: id.replace(/[ab]$/, ''), tag: id }));
    const out = byId(input);
    expect(out.map((r) => r.tag)).toEqual(expected);
    expect(out).not.toBe(input);
  });
  it('PascalCase keys; an export row keeps only the export keys', () => {
    expect(pascalKeys({ abs_alt: 1, id: '2', photogroup_name: 'X' })).toEqual({ AbsAlt: 1, Id: '2', PhotogroupName: 'X' });
    expect(exportRow({ abs_alt: 1, id: '2', photogroup_name: 'X', yaw: null })).toEqual({ AbsAlt: 1, Id: '2', Yaw: null });
  });
});

describe('camera disks', () => {
  const disks = [{ name: 'GPS', drive: '/m/gps/' }, { name: '1前视', drive: '/m/q/' }, { name: 'Down', drive: '/m/x/' }].map((d) => ({ ...d, total: 1, free: 1 }));
  it('Unite takes the first disk, Apart the GPS disk, else none', () => {
    expect(targetDisk(0, disks.slice(1))?.drive).toBe('/m/q/');
    expect(targetDisk(1, disks)?.drive).toBe('/m/gps/');
    expect(targetDisk(1, disks.slice(1))).toBeNull();
    expect(targetDisk(0, [])).toBeNull();
  });
  it('lens of a disk and its file by language', () => {
    expect(['1前视', '4后视', 'Down', 'Right', '5左视', 'GPS'].map(lensOfDisk)).toEqual(['Q', 'H', 'X', 'Y', 'Z', null]);
    expect(lensFileName('Q', 'CN')).toBe('q.opt');
    expect(lensFileName('Q', 'EN')).toBe('Front.opt');
  });
});

describe('photo facts', () => {
  it('reads the product namespace first, the shutter as 1/round(2^value), the RTK flag as text', async () => {
    const { photoFacts } = await import('./photoFacts');
    const facts = photoFacts('a.jpg', {
      ifd0: { Model: 'NORVAT587PRO' }, exif: { ShutterSpeedValue: 9.965784, ISO: 100, WhiteBalance: 'Auto' },
      'drone-dji': { GpsLongitude: 114.25, GpsLatitude: 30.5, AbsoluteAltitude: 88.5, Pitch: 1 },
      norva: { SN: 'SN01', DateTime: '2024-05-01 10:00:00', RTK: 50, Pitch: -90, Roll: 0, Yaw: 45, NorvaData: 'true,1,x,8192,5460' },
    });
    expect(facts).toMatchObject({ model: 'NORVAT587PRO', sn: 'SN01', shutter: '1/1000', iso: '100', lon: '114.25', lat: '30.5', alt: '88.5', rtk: 'tools.rtk.fixed', pitch: '-90', yaw: '45' });
    expect(facts.lens).toMatchObject({ read: true, pixelWidth: 8192 });
    expect(photoFacts('b.png', {})).toMatchObject({ model: '', shutter: '', rtk: 'tools.rtk.none', lens: null });
  });
});

describe('flight arrangement', async () => {
  const { checkArrangement, groupPhotos, pairedRows, rowsOfGroups, rowsToRewrite, validFlightName } = await import('./arrangeFlight');
  const { freeFlightName } = await import('../flight/clash');
  it.each([
    ['A', [], 'A'],
    ['A', ['A'], 'A(1)'],
    ['A', ['A', 'A(1)'], 'A(2)'],
    ['A', ['A', 'AB'], 'A(2)'],
    ['A', ['A', 'A(1)', 'A(2)'], 'A(3)'],
    ['A', ['A', 'A(2)'], 'A(3)'],
    ['A', ['B'], 'A'],
  ])('%s among %j is %s', (name, existing, free) => expect(freeFlightName(name, existing)).toBe(free));

  it('flight names need "_F"', () => {
    expect(validFlightName('site_F01')).toBe(true);
    expect(validFlightName('site01')).toBe(false);
  });

  it('photos from a folder, rows per group, pairing by position', () => {
    const photos = [groupPhotos('/p/q', ['b.JPG', 'a.JPG', 'x.txt', 'c.jpg', 'd.DNG'], 0), [], [], [], []];
    expect(photos[0].map((p) => [p.id, p.camera, p.file_name])).toEqual([[0, 1, 'a.JPG'], [1, 1, 'b.JPG'], [2, 1, 'd.DNG']]);
    const rows = arrangeRows([['1', '1', '9'], ['2', '1', '8'], ['3', '2', '7']], ['id', 'camera', 'roll']);
    const groups = rowsOfGroups(0, [rows]);
    expect(groups.map((g) => g.length)).toEqual([2, 1, 0, 0, 0]);
    expect(checkArrangement({ bound: true, photos, rows: groups, lensCount: 5 })).toEqual({ ok: true, mismatch: true });
    expect(checkArrangement({ bound: false, photos, rows: groups, lensCount: 5 })).toEqual({ ok: false, key: 'tools.arrange.notMatched' });
    expect(checkArrangement({ bound: true, photos, rows: groups, lensCount: 0 })).toEqual({ ok: false, key: 'tools.arrange.incomplete' });
    const paired = pairedRows(photos, groups, '/t/site_F1');
    expect(paired).toHaveLength(2);
    expect(paired[1]).toMatchObject({ id: '2', file_name: 'b.JPG', path: '/p/q/b.JPG', roll: 8, p_roll_cc: -8, directory: '/t/site_F1/Q', copy: false });
    expect(rowsOfGroups(1, [rows, rows]).map((g) => g.length)).toEqual([3, 3, 0, 0, 0]);
    // Rewritten in place: every paired row is to be written, none has a folder to move to.
    const rewrite = rowsToRewrite(photos, groups);
    expect(rewrite.map((r) => [r.path, r.copy, 'directory' in r])).toEqual([['/p/q/a.JPG', true, false], ['/p/q/b.JPG', true, false]]);
  });

  it('the new flight carries every field the back end requires of a flight record', async () => {
    const { arrangedFlight } = await import('./arrangeFlight');
    const flight = arrangedFlight({ folder: '/t/site_F1', name: 'site_F1', model: 'M', sn: 'S', drone: 'D', photos: [{}, {}], now: 5 });
    for (const key of ['id', 'label', 'size', 'path', 'tabModuleType', 'cameraMode', 'createTime', 'dateTime', 'photoNumber', 'copyState']) {
      expect(flight[key], key).not.toBeUndefined();
    }
    expect(flight).toMatchObject({ id: '1-site_F1-5', size: 0, photoNumber: 2, filterPhotos: [{}, {}] });
  });
});

describe('a flight folder read back', async () => {
  const { photosOfFlight } = await import('./arrangeFlight');
  it('rows with photos per group; a row without a photo marks the flight abnormal', () => {
    const read = photosOfFlight([
      { camera: 3, includes: true, path: '/f/X/a.JPG' },
      { camera: 3, includes: true, path: '/f/X/b.JPG', file_name: 'b.JPG' },
      { camera: 1, includes: true, path: '/f/Q/q.JPG' },
    ]);
    expect(read.abnormal).toBe(false);
    expect(read.photos.map((g) => g.map((p) => `${p.id}:${p.file_name}`))).toEqual([['0:q.JPG'], [], ['0:a.JPG', '1:b.JPG'], [], []]);
    expect(photosOfFlight([{ camera: 2, includes: false, path: '' }, { camera: 9, includes: true, path: '/x' }]).abnormal).toBe(true);
  });
});
