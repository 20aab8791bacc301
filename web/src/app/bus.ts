// The in-page bus: messages between screens of one window, never leaving it.
import mitt from 'mitt';
import type { FlightRecord } from '../ipc/types';

export type BusEvents = {
  redraw: void;
  switchBaseMap: void;
  flightDrawn: unknown;
  // A flight was selected in a list: the map flies to it.
  flyToFlight: FlightRecord;
  // The copy screen's KML areas as outer rings of [lon, lat]; an empty list takes them off the map.
  kmlAreas: [number, number][][];
};

export const bus = mitt<BusEvents>();
