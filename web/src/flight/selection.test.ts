import { describe, expect, test } from 'vitest';
import type { FlightRecord } from '../ipc/types';
import { selectOnly } from './selection';

const flight = (id: string, isActive = false) => ({ id, label: id, isActive }) as unknown as FlightRecord;

describe('one selected flight over both lists', () => {
  test.each([
    ['a camera flight after a local one', 'l1', 'c2'],
    ['a local flight after a camera one', 'c1', 'l2'],
    ['another flight of the same list', 'l1', 'l2'],
    ['the selected flight again', 'c1', 'c1'],
  ])('%s', (_what, before, chosen) => {
    const local = [flight('l1'), flight('l2')];
    const camera = [flight('c1'), flight('c2')];
    const all = [...local, ...camera];
    all.find((f) => f.id === before)!.isActive = true;
    selectOnly([local, camera], all.find((f) => f.id === chosen)!);
    expect(all.filter((f) => f.isActive).map((f) => f.id)).toEqual([chosen]);
  });
});
