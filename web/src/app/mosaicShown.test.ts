import { beforeEach, describe, expect, test } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { useMainStore } from '../store/main';
import { hideMosaic, settleMosaic, showMosaic } from './mosaicShown';

// The switches of the mosaic on the map never outlive it: the globe is never left hidden.
describe('the mosaic switches', () => {
  beforeEach(() => setActivePinia(createPinia()));
  const switches = () => {
    const { id, plane, solid, globe } = useMainStore().puzzleState;
    return { id, plane, solid, globe };
  };
  const unticked = (id: string) => {
    showMosaic(id);
    const store = useMainStore();
    store.puzzleState = { ...store.puzzleState, solid: true, globe: false };
  };
  const defaults = { id: '', plane: false, solid: false, globe: true };

  test.each([
    ['its output gone (flight deleted, output cleared or failed)', () => settleMosaic(null), defaults],
    ['closed or cleared by its flight', () => hideMosaic('a'), defaults],
    ['another flight\'s mosaic shown', () => showMosaic('b'), { id: 'b', plane: true, solid: false, globe: true }],
    ['the same mosaic chosen again', () => showMosaic('a'), { id: 'a', plane: true, solid: true, globe: false }],
    ['its output still there', () => settleMosaic('/F/preview/a'), { id: 'a', plane: true, solid: true, globe: false }],
    ['another flight\'s output cleared', () => hideMosaic('b'), { id: 'a', plane: true, solid: true, globe: false }],
  ])('%s', (_what, change, expected) => {
    unticked('a');
    change();
    expect(switches()).toEqual(expected);
  });
});
