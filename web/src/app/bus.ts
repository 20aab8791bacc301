// The in-page bus: messages between screens of one window, never leaving it.
import mitt from 'mitt';

export type BusEvents = {
  redraw: void;
  switchBaseMap: void;
  flightDrawn: unknown;
};

export const bus = mitt<BusEvents>();
