// The in-page bus: messages between screens of one window, never leaving it.
import mitt from 'mitt';

export type BusEvents = {
  redraw: void;
  switchBaseMap: void;
  flightDrawn: unknown;
  // The copy screen's KML areas as outer rings of [lon, lat]; an empty list takes them off the map.
  kmlAreas: [number, number][][];
};

export const bus = mitt<BusEvents>();
