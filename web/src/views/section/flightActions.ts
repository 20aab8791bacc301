// What the items of both lists do on the map and with their folder.
import { commands } from '../../ipc/commands';
import { errorText } from '../../ipc/bridge';
import type { FlightRecord } from '../../ipc/types';
import { bus } from '../../app/bus';
import { log } from '../../app/session';
import { showMosaicOf } from '../../app/mosaicShown';
import { useMainStore } from '../../store/main';
import { selectOnly } from '../../flight/selection';

// The flight becomes the one selected flight of both lists, and the map shows it.
export function selectOnMap(flight: FlightRecord): void {
  const store = useMainStore();
  selectOnly([store.localFlightList, store.cameraFlightList], flight);
  // A local flight with a finished mosaic shows its 2-D output; any other flight the globe.
  showMosaicOf(flight);
  bus.emit('redraw');
  bus.emit('flyToFlight', flight);
}

export function toggleShown(flight: FlightRecord): void {
  flight.show = flight.show === false;
  bus.emit('redraw');
}

export async function openFlightFolder(flight: FlightRecord): Promise<void> {
  try {
    await commands.openFolder(flight.path);
  } catch (e) {
    log('error', '打开文件夹失败：' + errorText(e));
  }
}
