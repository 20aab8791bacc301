// Deletion of picked flights, local or on the camera, run from the application root.
import { commands } from '../ipc/commands';
import { errorText } from '../ipc/bridge';
import type { FlightRecord } from '../ipc/types';
import { ProgressBar, TabKind } from '../ipc/types';
import { useMainStore } from '../store/main';
import { bus } from './bus';
import { log } from './session';
import { forgetFlightWarnings } from './flightWarnings';
import { cameraDeletion, checkCameraPaths, localDeletion } from '../flight/deletionPaths';
import { connectedCamera } from '../flight/connectedCamera';
import { MIB } from '../flight/progress';
import { endDeletionEarly, startBar } from '../flight/progressState';
import { message } from 'ant-design-vue';
import { t } from '../i18n';
import { dynaProgress } from './flightEvents';

const totalMb = (flights: FlightRecord[]) => flights.reduce((s, f) => s + (Number(f.size) || 0), 0) / MIB;

export async function deleteLocalFlights(flights: FlightRecord[]): Promise<void> {
  const store = useMainStore();
  const bar = store.flightStatus.local;
  startBar(bar, ProgressBar.isDeleting, totalMb(flights));
  const ids = new Set(flights.map((f) => f.id));
  const before = store.localFlightList;
  const listed = new Set(before.map((f) => f.id));
  store.localFlightList = before.filter((f) => !ids.has(f.id));
  bus.emit('redraw');
  const plan = localDeletion(flights);
  for (const p of plan.refused) log('error', '拒绝删除的路径：' + p);
  try {
    for (const f of flights) await commands.removePuzzleOutput(f.id);
    await commands.removeFlight(TabKind.Local, plan.folders);
    await commands.deleteLocalFlight([...ids]);
    forgetFlightWarnings([...ids]);
  } catch (e) {
    log('error', '删除本地架次错误，报错信息:' + errorText(e));
    // Their records stay: the flights come back to the list and the bar ends with the reason.
    const now = new Set(store.localFlightList.map((f) => f.id));
    const added = store.localFlightList.filter((f) => !listed.has(f.id));
    store.localFlightList = [...added, ...before.filter((f) => ids.has(f.id) || now.has(f.id))];
    bus.emit('redraw');
    endDeletionEarly(bar);
    dynaProgress(true, TabKind.Local);
    message.error(`${t('flight.deleteFailed')}: ${errorText(e)}`, 8);
  }
}

export async function deleteCameraFlights(flights: FlightRecord[]): Promise<void> {
  const store = useMainStore();
  const camera = connectedCamera(store.norvaInfo, store.cameraConfig);
  const deletion = cameraDeletion(flights, camera.config);
  if (deletion.command === 'none') {
    log('error', '删除相机架次错误，该相机型号没有配置文件:' + JSON.stringify(store.norvaInfo?.norva_info ?? null));
    return;
  }
  const { safe, refused } = checkCameraPaths(deletion.paths, flights, store.usbFileList);
  for (const p of refused) log('error', '拒绝删除的相机路径：' + p);
  if (safe.length === 0) return;
  const bar = store.flightStatus.camera;
  startBar(bar, ProgressBar.isDeleting, totalMb(flights));
  try {
    if (deletion.command === 'remove_flight') await commands.removeFlight(TabKind.Camera, safe);
    else await commands.removeFlightBySony(TabKind.Camera, safe);
    const ids = new Set(flights.map((f) => f.id));
    store.cameraFlightList = store.cameraFlightList.filter((f) => !ids.has(f.id));
    bus.emit('redraw');
  } catch (e) {
    log('error', '删除相机架次错误，报错信息:' + errorText(e));
  }
}
