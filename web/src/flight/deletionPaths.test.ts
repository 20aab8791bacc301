import { describe, expect, it } from 'vitest';
import type { DriveSummary, FlightRecord } from '../ipc/types';
import { cameraDeletion, checkCameraPaths, ignoreSibling, localDeletion, parentOf } from './deletionPaths';
import { flightLabel } from './cameraFlight';

const disks = ['/media/u/GPS/', '/media/u/Front/', '/media/u/下视/'].map((drive) => ({ name: '', drive, total: 1, free: 1 })) as DriveSummary[];
const flight = (path: string, usbDisk: { camera: number; path: string }[] = [], over: Partial<FlightRecord> = {}): FlightRecord =>
  ({ id: path, label: 'L', path, tabModuleType: 0, createTime: 0, dateTime: '', area: 0, poly: [], usbDisk: usbDisk.map((d) => ({ ...d, size: 1 })), ...over }) as FlightRecord;

describe('camera deletion by storage type and rule', () => {
  const unite = flight('/media/u/下视/DCIM/NORVA001/NORVA001.txt', [{ camera: 0, path: '/media/u/下视/DCIM/NORVA001/NORVA001.txt' }]);
  const apart = flight('/media/u/GPS/12.txt', [{ camera: 0, path: '/media/u/GPS/12.txt' }, { camera: 1, path: '/media/u/Front/DCIM/101NORVA' }]);

  it.each([
    ['Unite: the flight folder', [unite], { storageType: 0, rule: 1 }, 'remove_flight', ['/media/u/下视/DCIM/NORVA001']],
    ['Apart, rule 3: every disk path and the POS file', [apart], { storageType: 1, rule: 3 }, 'remove_flight', ['/media/u/GPS/12.txt', '/media/u/Front/DCIM/101NORVA']],
    ['Apart, rule 1: by the POS files', [apart], { storageType: 1, rule: 1 }, 'remove_flight_by_sony', ['/media/u/GPS/12.txt']],
  ])('%s', (_name, flights, config, command, paths) => {
    const d = cameraDeletion(flights, { model: 'M', ...config });
    expect(d).toEqual({ command, paths });
    expect(checkCameraPaths(paths, flights, disks)).toEqual({ safe: paths, refused: [] });
  });

  it('no configuration: nothing', () => {
    expect(cameraDeletion([unite], undefined)).toEqual({ command: 'none', reason: 'no configuration' });
  });

  it.each([
    ['a disk root', '/media/u/下视/'],
    ['a disk root without the slash', '/media/u/下视'],
    ['DCIM itself (parent of a folder path)', '/media/u/下视/DCIM'],
    ['a folder beside DCIM', '/media/u/下视/SYSTEM'],
    ['not on an attached disk', '/home/u/DCIM/100'],
    ['a disk whose name starts like another', '/media/u/GPS2/DCIM/1'],
    ['climbing out', '/media/u/下视/DCIM/../../x'],
    ['relative', 'media/u/下视/DCIM/1'],
    ['empty', ''],
    ['a text file at a disk root that is no flight\'s POS file', '/media/u/GPS/notes.txt'],
  ])('refused: %s', (_name, p) => {
    expect(checkCameraPaths([p], [flight('/media/u/GPS/12.txt', [{ camera: 0, path: '/media/u/GPS/12.txt' }])], disks)).toEqual({ safe: [], refused: [p] });
  });

  it('Unite flight whose path is a folder: its parent is DCIM and is refused', () => {
    const f = flight('/media/u/下视/DCIM/NORVA001');
    const d = cameraDeletion([f], { model: 'M', storageType: 0 });
    expect(d.command === 'remove_flight' && checkCameraPaths(d.paths, [f], disks).refused).toEqual(['/media/u/下视/DCIM']);
  });
});

describe('local deletion', () => {
  it('the flight folder and its ignore sibling (the mosaic output goes by the flight\'s id)', () => {
    const f = flight('/data/out/0506_F007', [], { tabModuleType: 1, puzzle: { previewPath: '/data/out/preview/0506_F007', show: false, state: 0, mappingTask: false, progress: 0 } });
    expect(localDeletion([f])).toEqual({ folders: ['/data/out/0506_F007', '/data/out/ignore/0506_F007'], refused: [] });
  });

  it.each([['/'], [''], ['relative/x'], ['/data/..'], ['/x']])('refused: %s', (p) => {
    expect(localDeletion([flight(p)])).toEqual({ folders: [], refused: [p] });
  });

  it.each([
    ['/data/out/F1', '/data/out/ignore/F1'],
    ['/data/out/F1/', '/data/out/ignore/F1'],
    ['D:\\out\\F1', 'D:\\out\\ignore\\F1'],
  ])('ignore sibling of %s', (p, sibling) => {
    expect(ignoreSibling(p)).toBe(sibling);
  });

  it.each([['/a/b/c.txt', '/a/b'], ['/a', '/'], ['/a/b/', '/a'], ['x', '']])('parent of %s', (p, parent) => {
    expect(parentOf(p)).toBe(parent);
  });
});

describe('camera flight label below the mount point', () => {
  it.each([
    ['/media/user1/GPS/12.txt', ['/media/user1/GPS/'], '0506_F012'],
    ['/media/user1/GPS/12.txt', [], '0506_F001'],
    ['/media/user1/GPS/12.txt', ['/media/user1/', '/media/user1/GPS/'], '0506_F012'],
    ['/media/cam1/下视/DCIM/NORVA007/7.txt', ['/media/cam1/下视/'], '0506_F007'],
    ['/media/u/GPS2/3.txt', ['/media/u/GPS'], '0506_F002'],
    ['D:\\12.txt', ['D:\\'], '0506_F012'],
  ])('%s', (folder, mounts, label) => {
    expect(flightLabel('05', '06', folder, mounts)).toBe(label);
  });

  it('no digits below the mount point: refused', () => {
    expect(() => flightLabel('05', '06', '/media/u1/GPS/notes', ['/media/u1/GPS/'])).toThrow();
  });
});
