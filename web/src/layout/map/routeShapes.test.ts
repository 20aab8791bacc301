import { describe, expect, it } from 'vitest';
import { routeShapes, showsWall } from './routeShapes';
import { packArea } from '../../wayline/cartesian';
import type { JsonObject } from '../../ipc/types';

const area: [number, number][] = [[110, 30], [110.001, 30], [110.001, 30.001], [110, 30.001]];
const task = (missionType: number, waylineConfig: JsonObject = {}, extra: JsonObject = {}): JsonObject => ({
  id: 1700000000000 + missionType, missionType, polygon: packArea(area), flightLine: [[110, 30, 150], [110.001, 30.001, 150]], waylineConfig, ...extra,
});

describe('route tasks on the main map', () => {
  it.each([
    ['a facade task, as stored by the editor', task(4, { showVertical: true, verticalMinHeight: 12, verticalMaxHeight: 40 }), true],
    ['a facade task without the switch (the default shows it)', task(4, { verticalMinHeight: 12, verticalMaxHeight: 40 }), true],
    ['a facade task with its wall turned off', task(4, { showVertical: false }), false],
    ['an area task', task(0, { showVertical: true }), false],
    // keys no record carries decide nothing
    ['a mapping task calling itself a facade', task(0, {}, { facade: true, type: 'facade' }), false],
  ])('%s', (_what, record, wall) => {
    expect(showsWall(record)).toBe(wall);
  });

  it('areas, lines and walls of the stored tasks', () => {
    const shapes = routeShapes([
      task(4, { verticalMinHeight: 12, verticalMaxHeight: 40 }),
      task(0),
      task(4, { verticalMinHeight: 40, verticalMaxHeight: 12 }),
      { id: 9, polygon: [1, 2], flightLine: [] },
      { id: 10, polygon: [], flightLine: [[110, 30], [110.1, 30.1, 'x']] },
    ]);
    expect(shapes.map((s) => [s.id, s.area.length, s.line.length, s.wall])).toEqual([
      ['1700000000004', 4, 2, { bottom: 12, top: 40 }],
      ['1700000000000', 4, 2, null],
      ['1700000000004', 4, 2, null], // elevations upside down: no wall
      ['10', 0, 2, null],
    ]);
    expect(shapes[0].area[0][0]).toBeCloseTo(110, 9);
    expect(shapes[3].line[1]).toEqual([110.1, 30.1, 0]);
  });
});
