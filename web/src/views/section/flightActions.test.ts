import { beforeEach, describe, expect, test, vi } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import type { FlightRecord } from '../../ipc/types';
import { PuzzleRunState, TabKind } from '../../ipc/types';
import { useMainStore } from '../../store/main';
import { ColourCycle, normalizeLocalFlight } from '../../flight/normalize';
import { shownMosaicFolder } from '../../app/mosaicShown';

vi.mock('../../app/session', () => ({ log: vi.fn() }));
vi.mock('../../ipc/commands', () => ({ commands: {} }));

const { selectOnMap } = await import('./flightActions');

// Local flights as the back end lists them, made ready to draw by the page.
const colours = new ColourCycle();
const local = (label: string, mosaic: boolean): FlightRecord => normalizeLocalFlight({
  id: `1-${label}-1`, label, path: `/F/${label}`, tabModuleType: TabKind.Local, createTime: 0, dateTime: '00:00', area: 0, poly: [],
  puzzle: { previewPath: `/F/preview/${label}`, show: false, state: PuzzleRunState.Ready, mappingTask: mosaic, progress: 0 },
}, colours);

// The map shows the selected flight's mosaic, or none and the globe: the switches of a mosaic
// never stay with a flight that has none.
describe('selecting a flight on the map', () => {
  beforeEach(() => setActivePinia(createPinia()));
  const state = () => {
    const store = useMainStore();
    const { id, plane, solid, globe } = store.puzzleState;
    return { id, plane, solid, globe, folder: shownMosaicFolder(store.localFlightList, id) };
  };

  test.each([
    ['a flight without a mosaic', '0506_F032', { id: '', plane: false, solid: false, globe: true, folder: null }],
    ['another flight with a mosaic', '0506_F033', { id: '1-0506_F033-1', plane: true, solid: false, globe: true, folder: '/F/preview/0506_F033' }],
    ['the same flight again', '0506_F031', { id: '1-0506_F031-1', plane: true, solid: true, globe: false, folder: '/F/preview/0506_F031' }],
  ])('after a mosaic shown with the globe unticked: %s', (_what, label, expected) => {
    const store = useMainStore();
    store.localFlightList = [local('0506_F031', true), local('0506_F032', false), local('0506_F033', true)];
    selectOnMap(store.localFlightList[0]);
    store.puzzleState = { ...store.puzzleState, solid: true, globe: false };
    selectOnMap(store.localFlightList.find((f) => f.label === label)!);
    expect(state()).toEqual(expected);
  });
});
