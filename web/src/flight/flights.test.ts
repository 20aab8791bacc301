import { describe, expect, it } from 'vitest';
import type { FlightRecord, PosRow } from '../ipc/types';
import { ColourCycle, FLIGHT_COLOURS, normalizeLocalFlight } from './normalize';
import { buildCameraFlight, sortCameraFlights } from './cameraFlight';
import { sortDisks } from './diskOrder';
import { compactModelName } from './cameraModel';
import { previewPath } from './previewPath';
import { flightFromFolder, storedCopy } from './localFromFolder';

const row = (over: Partial<PosRow>): PosRow => ({
  id: '00002', camera: 1, date: '2024.05.06', time: '10.20.30',
  lon: 116.0, lat: 40.0, abs_alt: 100, rlt_alt: 80, q: 50, includes: true, path: '/p.jpg', ...over,
});

// About 1.11 km × 1.11 km × cos(40°) near 40° N: a 0.01° square.
const square = [
  row({ lon: 116.0, lat: 40.0 }), row({ lon: 116.01, lat: 40.0, camera: 2 }),
  row({ lon: 116.01, lat: 40.01, camera: 3 }), row({ lon: 116.0, lat: 40.01, camera: 5 }),
  row({ lon: 116.005, lat: 40.005, camera: 5 }),
];
const SQUARE_KM2 = 0.01 * 111.32 * 0.01 * 111.32 * Math.cos((40.005 * Math.PI) / 180);

const flight = (over: Partial<FlightRecord>): FlightRecord => ({
  id: 'f', label: 'L', path: '/f', tabModuleType: 1, createTime: 0, dateTime: '00:00', area: 9, poly: [[1, 1]], ...over,
});

describe('local flight normalisation', () => {
  it.each([
    ['no rows: area 0, no hull', [], 0, 0, 0],
    ['all usable: hull of the outer four corners', square, 4, SQUARE_KM2, 4],
    ['filtered row with a zero value is dropped from the hull',
      [...square.slice(0, 3), row({ lon: 116.0, lat: 40.01, q: 0, filter: true, camera: 4 })], 3, SQUARE_KM2 / 2, 4],
    ['filtered row with all values set counts',
      [...square.slice(0, 3), row({ lon: 116.0, lat: 40.01, filter: true, camera: 4 })], 4, SQUARE_KM2, 4],
    ['all rows filtered out: groups kept, area 0', [row({ filter: true, q: 0 }), row({ filter: true, lat: 0 })], 0, 0, 1],
  ])('%s', (_name, rows, hullCorners, km2, groups) => {
    const out = normalizeLocalFlight(flight({ posRecord: rows as never }), new ColourCycle());
    expect(out.poly.length).toBe(hullCorners);
    expect(out.area).toBeCloseTo(km2, 3);
    expect(out.posRecord?.length ?? 0).toBe(groups);
    expect(out).toMatchObject({ isActive: false, show: true });
  });

  it('regroups by camera 1 to 5 in order, empty groups dropped, grouped input accepted', () => {
    const out = normalizeLocalFlight(flight({ posRecord: [[square[3]], [square[0]], [square[2]]] }), new ColourCycle());
    expect(out.posRecord?.map((g) => g[0].camera)).toEqual([1, 3, 5]);
  });

  it('colours go round the ten-colour palette', () => {
    const colours = new ColourCycle();
    const got = Array.from({ length: 12 }, () => normalizeLocalFlight(flight({}), colours).color);
    expect(got.slice(0, 10)).toEqual([...FLIGHT_COLOURS]);
    expect(got.slice(10)).toEqual([FLIGHT_COLOURS[0], FLIGHT_COLOURS[1]]);
  });
});

describe('camera flight from the flight files', () => {
  const disks = [{ camera: 0, path: '/media/cam/GPS/DCIM/F7', size: 100 }, { camera: 1, path: '/media/cam/1前视', size: 50 }];

  it.each([
    ['reference row by id 00001', [row({ id: '00001', date: '2024.05.06', time: '09.07.00' }), row({})], '0506_F007', '09:07', new Date(2024, 4, 6, 9, 7, 0).getTime()],
    ['reference row by camera 3', [row({ camera: 2, date: '2023.01.02' }), row({ camera: 3, date: '2024.12.31', time: '23.59.59' })], '1231_F007', '23:59', new Date(2024, 11, 31, 23, 59, 59).getTime()],
    ['no POS row: 1970', [], '0101_F007', '00:00', new Date(1970, 0, 1).getTime()],
    ['date that does not parse: 1970', [row({ id: '00001', date: '2024.13.45' })], '0101_F007', '00:00', new Date(1970, 0, 1).getTime()],
  ])('%s', (_name, rows, label, dateTime, createTime) => {
    const f = buildCameraFlight([disks, rows, ['/raw.dng']], 3, 1000);
    expect(f).toMatchObject({ label, dateTime, createTime, id: `0-${label}-1000`, path: disks[0].path, tabModuleType: 0, size: 150, rawPhotos: ['/raw.dng'] });
    expect(f.photoNumber).toBe(rows.length);
  });

  it('area in square metres, rectangle closed, photos of included rows, mode by group count', () => {
    const rows = [...square.slice(0, 4).map((r, i) => ({ ...r, camera: [1, 2, 3, 4][i], path: `/p${i}` })), row({ camera: 5, includes: false, lon: 116.005, lat: 40.005 })];
    const f = buildCameraFlight([disks, rows, []], 1);
    expect(f.area).toBeCloseTo(SQUARE_KM2 * 1e6, -2);
    expect(f.rectangle).toEqual([[116, 40], [116.01, 40], [116.01, 40.01], [116, 40.01], [116, 40]]);
    expect(f.photos).toEqual(['/p0', '/p1', '/p2', '/p3']);
    expect(f.cameraMode).toBe(3);
  });

  it.each([
    ['folder without digits', [[{ camera: 0, path: '/media/cam/GPS', size: 1 }], [], []]],
    ['no disk of camera 0', [[{ camera: 1, path: '/x1', size: 1 }], [], []]],
    ['not three lists', [[]]],
    ['not a list', { disks: [] }],
    ['disk list not a list', ['x', [], []]],
  ])('refused: %s', (_name, payload) => {
    expect(() => buildCameraFlight(payload, 3)).toThrow();
  });

  it('camera list sorted by flight number, highest first', () => {
    const labels = ['0506_F007', '0506_F012', '0101_F001'].map((label) => flight({ label }));
    expect(sortCameraFlights(labels).map((f) => f.label)).toEqual(['0506_F012', '0506_F007', '0101_F001']);
  });
});

describe('disk order', () => {
  it('orders by the first list entry holding the name, unknown names last', () => {
    const names = ['3下视', 'X', 'GPS', '2右视', 'Down', '1前视', 'Front', '后视'];
    const sorted = sortDisks(names.map((name) => ({ name, drive: `/${name}`, total: 1, free: 1 })));
    expect(sorted.map((d) => d.name)).toEqual(['GPS', '1前视', '后视', '2右视', '3下视', 'Front', 'Down', 'X']);
  });
});

describe('compact model names', () => {
  it.each([
    ['R-10 Pro', 'R10Pro'],
    ['D2.5', 'D2_5'],
    ['  A 1 - B.2  ', 'A1B_2'],
    ['PLAIN', 'PLAIN'],
  ])('%s', (model, compact) => {
    expect(compactModelName(model)).toBe(compact);
  });
});

describe('mosaic output folder of a flight folder (the back end\'s table)', () => {
  it.each([
    // Drive-letter paths: the rule over the whole text, unchanged.
    ['D:\\F\\20240501_F1', 'D:\\F\\preview\\20240501_F1'],
    ['D:\\my_data\\F\\20240501_F1', 'D:\\preview\\my_data\\F\\20240501_F1'],
    ['D:\\F\\flight1', ''],
    // The paths the rule was made for: the run is the flight folder's own name.
    ['/data/F/20240501_F1', '/data/F/preview/20240501_F1'],
    ['/data/0506_F007/', '/data/preview/0506_F007/'],
    // Home and mount paths with "_" above the flight: the output stays beside the flight.
    ['/home/john_doe/flights/0506_F007', '/home/john_doe/flights/preview/0506_F007'],
    ['/media/john_doe/CAM_A/0506_F007', '/media/john_doe/CAM_A/preview/0506_F007'],
    ['/my_data/F/20240501_F1', '/my_data/F/preview/20240501_F1'],
    ['/数据/航测_一号', '/数据/preview/航测_一号'],
    ['/d/0506_F007_b/x_y', '/d/0506_F007_b/preview/x_y'],
    ['/data/a-b_c', '/data/a-preview/b_c'],
    // No run in the flight folder's own name: no output folder at all.
    ['/home/john_doe/flight1', ''],
    ['/data/F/flight1', ''],
    ['/data/__', ''],
  ])('%s', (folder, expected) => {
    expect(previewPath(folder)).toBe(expected);
  });
});

describe('local flight from a folder', () => {
  const api = (rows: PosRow[], entries: string[] = []) => ({
    getNativePhotos: async () => [rows, ['/a.jpg', '/b.jpg'], []] as [PosRow[], string[], string[]],
    readFileDirectory: async () => entries,
    getFileMetadata: async (p: string) => (p === '/data/0506_F007/0506_F007.txt' ? 1234 : 0),
    getFolderSize: async () => 999,
    fileIsExist: async (p: string) => p === '/data/preview/0506_F007' || p === '/data/preview/0506_F007/dense/tileset.json',
  });

  it('with POS rows: dates from the first row, area in km² to three decimals, preview folder', async () => {
    const f = await flightFromFolder('/data/0506_F007', api(square), 5);
    expect(f).toMatchObject({ id: '1-0506_F007-5', label: '0506_F007', dateTime: '10:20', size: 999, photoNumber: 2, tabModuleType: 1, cameraMode: 3 });
    expect(f.area).toBe(Math.round(SQUARE_KM2 * 1000) / 1000);
    expect(f.puzzle).toEqual({ previewPath: '/data/preview/0506_F007', show: false, state: 0, mappingTask: true, progress: 0 });
    expect(storedCopy(f)).not.toHaveProperty('photos');
    expect(storedCopy(f)).toMatchObject({ copyState: 2 });
  });

  it('without POS rows: the time of the label\'s .txt file', async () => {
    const f = await flightFromFolder('/data/0506_F007/', api([], ['x.jpg', '0506_F007.txt']));
    expect(f).toMatchObject({ createTime: 1234, dateTime: '00:00', area: 0, label: '0506_F007' });
  });

  it('a folder whose name has no word pair has no mosaic, though the folder exists', async () => {
    const f = await flightFromFolder('/data_x/flight7', { ...api(square), fileIsExist: async () => true });
    expect(f.puzzle).toMatchObject({ previewPath: '', mappingTask: false });
  });

  // A failed job leaves its output folder (the runtime's records in it) and perhaps an empty "dom".
  it.each([
    ['the output folder alone', [], [], false],
    ['an empty 2-D tile folder', [], ['/data/preview/0506_F007/dom'], false],
    ['2-D tiles', ['0'], ['/data/preview/0506_F007/dom'], true],
    ['the 3-D tile set', [], ['/data/preview/0506_F007/dense/tileset.json'], true],
  ])('a mosaic only with its output: %s', async (_what, tiles, files, mosaic) => {
    const f = await flightFromFolder('/data/0506_F007', {
      ...api(square),
      readFileDirectory: async (p: string) => {
        if (p === '/data/preview/0506_F007/dom' && files.includes(p)) return tiles;
        throw new Error(`${p}: no such folder`);
      },
      fileIsExist: async (p: string) => p === '/data/preview/0506_F007' || files.includes(p),
    });
    expect(f.puzzle?.mappingTask).toBe(mosaic);
  });

  it('without POS rows or POS file: refused', async () => {
    await expect(flightFromFolder('/data/0506_F007', api([], ['x.jpg']))).rejects.toThrow();
  });
});
