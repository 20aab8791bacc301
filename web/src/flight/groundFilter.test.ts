import { describe, expect, it } from 'vitest';
import type { PosRow } from '../ipc/types';
import { groundFlags, horizontalDistance, referenceRow } from './groundFilter';

const R = 6371008.8;
const north = (m: number) => 40 + ((m / R) * 180) / Math.PI;
const row = (id: string, over: Partial<PosRow> = {}): PosRow =>
  ({ id, camera: 1, date: '', time: '', lon: 116, lat: 40, abs_alt: 50, rlt_alt: 0, q: 50, ...over }) as PosRow;

describe('reference row of the ground filter', () => {
  it.each([
    ['"01" among two-character ids', [row('07'), row('01'), row('02')], '01'],
    ['first of 1, 2, 3 ... found', [row('09'), row('03'), row('02')], '02'],
    ['five-character ids', [row('00009'), row('00001')], '00001'],
    ['no padded id present: the first row', [row('7'), row('01'), row('x')], '7'],
    ['ids of mixed width: padded to the first', [row('003'), row('1'), row('002')], '002'],
  ])('%s', (_name, rows, id) => {
    expect(referenceRow(rows)?.id).toBe(id);
  });

  it('no rows, no reference', () => {
    expect(referenceRow([])).toBeUndefined();
  });
});

describe('ground rows', () => {
  it('distance of the test points is what they are built with', () => {
    expect(horizontalDistance({ lon: 116, lat: 40 }, { lon: 116, lat: north(9.9) })).toBeCloseTo(9.9, 6);
  });

  it.each([
    ['same spot', row('2'), true],
    ['9.9 m away at the same height', row('2', { lat: north(9.9) }), true],
    ['10.1 m away at the same height', row('2', { lat: north(10.1) }), false],
    ['above the spot by 9.9 m', row('2', { abs_alt: 59.9 }), true],
    ['above the spot by 10.1 m', row('2', { abs_alt: 60.1 }), false],
    ['6 m away and 9 m up: 10.8 m in space', row('2', { lat: north(6), abs_alt: 59 }), false],
    ['6 m away and 7 m up: 9.2 m in space', row('2', { lat: north(6), abs_alt: 57 }), true],
  ])('%s', (_name, other, flagged) => {
    const reference = row('1');
    expect(groundFlags([reference, other], reference)).toEqual([true, flagged]);
  });
});
