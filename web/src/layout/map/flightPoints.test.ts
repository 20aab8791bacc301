import { describe, expect, it } from 'vitest';
import type { FlightRecord } from '../../ipc/types';
import { FlightPointLayer } from './flightPoints';

// A sink that keeps the batches; `points` counts the points on the map, `added` all ever added.
function sink() {
  const batches = new Set<[number, number][]>();
  let n = 0;
  return {
    batches,
    get points() {
      return { size: [...batches].reduce((s, b) => s + b.length, 0) };
    },
    added: () => n,
    add(points: [number, number][], _colour: string) {
      n += points.length;
      batches.add(points);
      return points;
    },
    remove(batch: [number, number][]) {
      batches.delete(batch);
    },
  };
}

const rows = (count: number, from = 1) => Array.from({ length: count }, (_, i) => ({ camera: 1, lon: from + i, lat: 40 }));
const flight = (id: string, posRecord: unknown, extra: Partial<FlightRecord> = {}) =>
  ({ id, label: id, posRecord, color: 'red', ...extra }) as unknown as FlightRecord;
type Batch = [number, number][];
const drawAll = (layer: FlightPointLayer<Batch>) => {
  let steps = 0;
  while (layer.step()) steps++;
  return steps + 1;
};

describe('flight points on the globe', () => {
  it('adds the points a budget at a time, skipping rows without a position', () => {
    const s = sink();
    const layer = new FlightPointLayer(s, 4);
    expect(layer.set([flight('a', [rows(6)]), flight('b', [[...rows(3, 100), { camera: 1, lon: 0, lat: 0 }]])])).toBe(true);
    expect(layer.step()).toBe(true);
    expect(s.points.size).toBe(4);
    expect(drawAll(layer)).toBe(2);
    expect(s.points.size).toBe(9);
    // a batch holds the points of one flight: a's 4 + 2, b's 2 + 1
    expect([...s.batches].map((b) => b.length)).toEqual([4, 2, 2, 1]);
  });

  it.each([
    ['the same flights again: nothing redrawn', (f: FlightRecord) => [f], 3, 3],
    ['hidden: its points go', (f: FlightRecord) => [{ ...f, show: false }], 0, 3],
    ['shown (show true) as before: nothing redrawn', (f: FlightRecord) => [{ ...f, show: true }], 3, 3],
    ['gone from the list', () => [], 0, 3],
    ['another colour: redrawn', (f: FlightRecord) => [{ ...f, color: 'blue' }], 3, 6],
    ['new rows: redrawn', (f: FlightRecord) => [{ ...f, posRecord: [rows(2)] } as unknown as FlightRecord], 2, 5],
  ])('%s', (_name, next, shown, added) => {
    const s = sink();
    const layer = new FlightPointLayer(s, 100);
    const f = flight('a', [rows(3)]);
    layer.set([f]);
    drawAll(layer);
    layer.set(next(f));
    drawAll(layer);
    expect(s.points.size).toBe(shown);
    expect(s.added()).toBe(added);
  });

  it('a flight removed while its points are still being added leaves none behind', () => {
    const s = sink();
    const layer = new FlightPointLayer(s, 2);
    layer.set([flight('a', [rows(10)])]);
    layer.step();
    expect(layer.set([])).toBe(false);
    expect(s.points.size).toBe(0);
  });

  it('a malformed POS record draws nothing', () => {
    const s = sink();
    const layer = new FlightPointLayer(s, 10);
    expect(layer.set([flight('a', 'rows'), flight('b', null)])).toBe(false);
    expect(s.points.size).toBe(0);
  });
});
