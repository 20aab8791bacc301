import { describe, expect, it } from 'vitest';
import type { FlightRecord, PosRow } from '../ipc/types';
import { copiedRecord, copyRow, trimTarget } from './copyRows';
import { matchInterrupted, resumedRecord } from './interrupted';

const pos = (over: Partial<PosRow> = {}): PosRow =>
  ({ id: '00003', camera: 1, group: '2', date: '', time: '', lon: 116, lat: 40, abs_alt: 100, rlt_alt: 80, q: 50, x_roll: 2.5, x_pitch: '1.5', yaw: 'x', ...over }) as PosRow;

describe('copy rows', () => {
  const to = { target: '/data/out', name: '0506_F007(1)', newId: '1-0506_F007-9', lang: 'CN' as const };

  it('keys, numbers and the negated roll', () => {
    expect(copyRow(pos(), to, false)).toMatchObject({
      row_id: '00003', group_name: '2', flight_id: '1-0506_F007-9', x_roll: 2.5, x_roll_cc: -2.5, x_pitch: 1.5, x_yaw: 0,
      yaw: 0, pitch: 0, roll: 0, copy: false, filter: false,
    });
  });

  it.each([
    ['CN', 1, 'Q'], ['CN', 3, 'X'], ['CN', 5, 'Z'],
    ['EN', 1, 'Front'], ['EN', 2, 'Right'], ['EN', 4, 'Back'],
  ] as const)('%s camera %s: folder %s', (lang, camera, group) => {
    const row = copyRow(pos({ camera }), { ...to, lang }, false);
    expect(row.photogroup_name).toBe(group);
    expect(row.directory).toBe(`/data/out/0506_F007(1)/${group}`);
  });

  it.each([
    [false, false, false], [true, false, true], [false, true, true], [true, true, true],
  ])('ground %s, KML %s: filter %s', (ground, kml, filter) => {
    expect(copyRow(pos(), to, ground || kml).filter).toBe(filter);
  });

  it('the new record: no photo lists, local, running, its label and folder the new name', () => {
    const picked = { id: '0-0506_F007-1', label: '0506_F007', path: '/cam/DCIM/7/7.txt', tabModuleType: 0, createTime: 5, dateTime: '', area: 0, poly: [],
      photos: ['/a'], posRecord: [[pos()]], usbDisk: [{ camera: 0, path: '/cam/DCIM/7/7.txt', size: 1 }] } as FlightRecord;
    const made = copiedRecord(picked, to, { sn: 'SN1', model: 'M' }, 'M300');
    expect(made).toMatchObject({ id: to.newId, tabModuleType: 1, copyState: 0, path: '/data/out/0506_F007(1)', sn: 'SN1', model: 'M', drone: 'M300', label: '0506_F007(1)' });
    expect(made).not.toHaveProperty('photos');
    expect(made).not.toHaveProperty('posRecord');
    expect(made.usbDisk).toEqual(picked.usbDisk);
  });

  it.each([['/data/out/', '/data/out'], ['/data/out', '/data/out'], ['D:\\', 'D:']])('target %s', (t, out) => {
    expect(trimTarget(t)).toBe(out);
  });
});

describe('interrupted copies', () => {
  const flight = (over: Partial<FlightRecord>): FlightRecord =>
    ({ id: 'x', label: '0506_F007', path: '/p', tabModuleType: 1, createTime: 100, dateTime: '', area: 0, poly: [], ...over }) as FlightRecord;
  const camera = [flight({ id: 'c7', label: '0506_F007', usbDisk: [{ camera: 0, path: '/new', size: 1 }] }), flight({ id: 'c8', label: '0506_F008', createTime: 200 })];

  it.each([
    ['label and time match', flight({ sn: 'S', label: '0506_F007(1)' }), ['c7']],
    ['other serial', flight({ sn: 'T' }), []],
    ['other time', flight({ sn: 'S', createTime: 101 }), []],
    ['label not contained', flight({ sn: 'S', label: '0506_F00' }), []],
  ])('%s', (_name, local, cameraIds) => {
    expect(matchInterrupted([local], camera, 'S').map((m) => m.camera.id)).toEqual(cameraIds);
  });

  it('no camera serial, no match', () => {
    expect(matchInterrupted([flight({ sn: '' })], camera, '')).toEqual([]);
  });

  it('resumed: the camera flight disks and raw photos, no rows, running', () => {
    const local = flight({ sn: 'S', copyState: 1, posRecord: [], filterPhotos: [], rawPhotos: ['/p/DNG/a.DNG.1-0.norva-tmp'] });
    const [m] = matchInterrupted([local], [{ ...camera[0], rawPhotos: ['/new/a.DNG', '/new/b.DNG'] }], 'S');
    const r = resumedRecord(m);
    expect(r).toMatchObject({ copyState: 0, usbDisk: [{ path: '/new' }], rawPhotos: ['/new/a.DNG', '/new/b.DNG'] });
    // A camera flight without raw photos: none, never the local folder's.
    expect(resumedRecord({ ...m, camera: camera[0] }).rawPhotos).toEqual([]);
    expect(r).not.toHaveProperty('posRecord');
    expect(r).not.toHaveProperty('filterPhotos');
  });
});

describe('records as stored', () => {
  it('the rectangle of corner pairs becomes 15 Earth-centred numbers; screen members go', async () => {
    const { storedRecord } = await import('./storedRecord');
    const ring = [[0, 0], [90, 0], [90, 0], [0, 0], [0, 0]];
    const out = storedRecord({ id: 'a', rectangle: ring, isActive: true, show: true, color: 'gold' } as never);
    expect(out.rectangle).toHaveLength(15);
    expect((out.rectangle as unknown as number[]).slice(0, 6).map((v) => Math.round(v))).toEqual([6378137, 0, 0, 0, 6378137, 0]);
    expect(out).not.toHaveProperty('isActive');
    expect(out).not.toHaveProperty('color');
    expect(storedRecord({ id: 'b', rectangle: [1, 2, 3] } as never).rectangle).toEqual([1, 2, 3]);
    expect(storedRecord({ id: 'c', rectangle: [] } as never).rectangle).toEqual([]);
  });
});
