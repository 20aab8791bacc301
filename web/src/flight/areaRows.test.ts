import { describe, expect, it } from 'vitest';
import type { FlightRecord, PosRow } from '../ipc/types';
import { areaRows } from './areaRows';

const row = (camera: number, group: string, over: Partial<PosRow> = {}): PosRow =>
  ({ id: '1', camera, group, path: `/cam/${camera}/${group}.JPG`, lat: 30, lon: 120, ...over }) as PosRow;
const unread = (camera: number, group: string, over: Partial<PosRow> = {}) =>
  row(camera, group, { unreadable: `POS文件第${group}行无法读取: Lat的值"north"无法读取`, lat: undefined, lon: undefined, ...over });
const flight = (posRecord: PosRow[][]) => ({ id: 'f', label: 'f', posRecord }) as unknown as FlightRecord;
const names = (lenses: PosRow[][]) => lenses.map((rows) => rows.map((r) => `${r.camera}/${r.group}${r.unreadable ? '!' : ''}`));

describe('the rows of a flight under the KML area filter', () => {
  it.each([
    ['all rows read: the calculated rows alone',
      [[row(1, '1'), row(1, '2')], [row(2, '1')]], [row(1, '1'), row(1, '2'), row(2, '1')],
      [['1/1', '1/2'], ['2/1']]],
    ['an unread row keeps its place among its lens',
      [[row(1, '1'), row(1, '2')], [row(2, '1'), unread(2, '2'), row(2, '3')]], [row(1, '1'), row(1, '2'), row(2, '1'), row(2, '3')],
      [['1/1', '1/2'], ['2/1', '2/2!', '2/3']]],
    ['an unread first and last row',
      [[unread(3, '1'), row(3, '2'), unread(3, '3')]], [row(3, '2')],
      [['3/1!', '3/2', '3/3!']]],
    ['a lens whose rows none read',
      [[row(1, '1')], [unread(4, '1')]], [row(1, '1')],
      [['1/1'], ['4/1!']]],
    ['an unread row whose photo a calculated row carries is not added again',
      [[row(5, '1'), unread(5, '2')]], [row(5, '1'), row(5, '2')],
      [['5/1', '5/2']]],
  ])('%s', (_name, flightRows, calculated, want) => {
    expect(names(areaRows(flight(flightRows as PosRow[][]), calculated as PosRow[]))).toEqual(want);
  });

  it('the kept row keeps its reason and the calculated rows their positions', () => {
    const kept = unread(2, '2');
    const calculated = [row(2, '1', { p_lat: 30.5 })];
    const [lens] = areaRows(flight([[row(2, '1'), kept]]), calculated);
    expect(lens[0]).toBe(calculated[0]);
    expect(lens[1].unreadable).toBe(kept.unreadable);
  });
});
