// Which local flight's mosaic the map shows (the store's puzzleState): set when a flight with a
// finished mosaic is selected or its job succeeds, reset when its output is cleared or it is deleted.
import type { FlightRecord } from '../ipc/types';
import { useMainStore } from '../store/main';

export function hasMosaic(flight: FlightRecord | undefined): boolean {
  return !!flight?.puzzle?.previewPath && flight.puzzle.mappingTask === true;
}

export function showMosaic(id: string): void {
  const store = useMainStore();
  store.puzzleState = { ...store.puzzleState, id, plane: true };
}

export function hideMosaic(id: string): void {
  const store = useMainStore();
  if (store.puzzleState.id !== id) return;
  store.puzzleState = { ...store.puzzleState, id: '', plane: false, solid: false, globe: true };
}

// The output folder the map shows: the chosen flight's, while it is a local flight with a mosaic.
export function shownMosaicFolder(localFlights: FlightRecord[], id: string): string | null {
  if (!id) return null;
  const flight = localFlights.find((f) => f.id === id);
  return hasMosaic(flight) ? (flight as FlightRecord).puzzle!.previewPath : null;
}
