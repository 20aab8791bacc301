// Which local flight's mosaic the map shows (the store's puzzleState): set when a flight with a
// finished mosaic is selected or its job succeeds, reset when a flight without one is selected or
// its output is cleared or it is deleted.
// The switches belong to the mosaic shown: another flight's mosaic starts from the defaults, and a
// mosaic that leaves the map takes its switches along (the globe is never left hidden).
import type { FlightRecord } from '../ipc/types';
import { useMainStore } from '../store/main';

export function hasMosaic(flight: FlightRecord | undefined): boolean {
  return !!flight?.puzzle?.previewPath && flight.puzzle.mappingTask === true;
}

const NO_MOSAIC = { id: '', plane: false, solid: false, globe: true } as const;

export function showMosaic(id: string): void {
  const store = useMainStore();
  const switches = store.puzzleState.id === id ? store.puzzleState : { ...store.puzzleState, ...NO_MOSAIC };
  store.puzzleState = { ...switches, id, plane: true };
}

export function hideMosaic(id: string): void {
  const store = useMainStore();
  if (store.puzzleState.id !== id) return;
  store.puzzleState = { ...store.puzzleState, ...NO_MOSAIC };
}

// The map follows the selected flight: its mosaic when it has one, else none (and the globe).
export function showMosaicOf(flight: FlightRecord): void {
  if (hasMosaic(flight)) showMosaic(String(flight.id));
  else {
    const store = useMainStore();
    hideMosaic(store.puzzleState.id);
  }
}

// The switches back to their defaults when the chosen mosaic is no longer there to show (its flight
// deleted, its output cleared or failed) while they still say otherwise.
export function settleMosaic(shownFolder: string | null): void {
  const store = useMainStore();
  const { id, plane, solid, globe } = store.puzzleState;
  if (shownFolder === null && (id !== '' || plane || solid || !globe)) store.puzzleState = { ...store.puzzleState, ...NO_MOSAIC };
}

// The output folder the map shows: the chosen flight's, while it is a local flight with a mosaic.
export function shownMosaicFolder(localFlights: FlightRecord[], id: string): string | null {
  if (!id) return null;
  const flight = localFlights.find((f) => f.id === id);
  return hasMosaic(flight) ? (flight as FlightRecord).puzzle!.previewPath : null;
}
