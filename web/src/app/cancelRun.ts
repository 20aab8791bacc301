// Cancelling a running copy or deletion from the progress panel.
import { commands } from '../ipc/commands';
import { errorText } from '../ipc/bridge';
import { ProgressBar } from '../ipc/types';
import { useMainStore } from '../store/main';
import { dynaProgress } from './flightEvents';
import { log } from './session';

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
export const STOP_POLL_MS = 200;
export const STOP_WAIT_MS = 120000;

export async function cancelCopy(): Promise<void> {
  const store = useMainStore();
  try {
    const ids = await commands.cancelCopy();
    dynaProgress(true);
    const end = Date.now() + STOP_WAIT_MS;
    let stopped = false;
    while (!stopped && Date.now() < end) {
      stopped = await commands.getInterruptFlag();
      if (!stopped) await pause(STOP_POLL_MS);
    }
    if (!stopped) throw new Error('the copy did not stop');
    await commands.deleteLocalFlight(ids);
    await commands.deleteCopyingPhotos(ids);
    store.flightStatus.camera.progressBar = ProgressBar.copyDone;
  } catch (e) {
    log('error', '取消拷贝失败; details:' + errorText(e));
  }
}

export async function cancelDeletion(): Promise<void> {
  try {
    await commands.cancelCopy();
  } catch (e) {
    log('error', '取消删除失败; details:' + errorText(e));
  }
}
