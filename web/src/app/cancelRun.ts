// Cancelling a running copy or deletion from the progress panel.
import { commands } from '../ipc/commands';
import { errorText } from '../ipc/bridge';
import { ProgressBar } from '../ipc/types';
import { useMainStore } from '../store/main';
import { endCopyEarly } from '../flight/progressState';
import { dynaProgress } from './flightEvents';
import { log } from './session';
import { forgetFlightWarnings } from './flightWarnings';

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
export const STOP_POLL_MS = 200;
export const STOP_WAIT_MS = 120000;

// Answers once the back end has taken the request: the panel then says the copy was cancelled.
// The wait for the copy to stop and the removal of its records go on after that (`cleanup`).
export async function cancelCopy(): Promise<{ cleanup: Promise<void> }> {
  const store = useMainStore();
  let ids: string[];
  try {
    ids = await commands.cancelCopy();
  } catch (e) {
    log('error', '取消拷贝失败; details:' + errorText(e));
    return { cleanup: Promise.resolve() };
  }
  dynaProgress(true);
  endCopyEarly(store.flightStatus.camera, ProgressBar.copyCancelled, { dynaProgress, later: (ms, run) => setTimeout(run, ms) });
  return { cleanup: removeCancelledCopies(ids) };
}

async function removeCancelledCopies(ids: string[]): Promise<void> {
  try {
    const end = Date.now() + STOP_WAIT_MS;
    let stopped = false;
    while (!stopped && Date.now() < end) {
      stopped = await commands.getInterruptFlag();
      if (!stopped) await pause(STOP_POLL_MS);
    }
    if (!stopped) throw new Error('the copy did not stop');
    await commands.deleteLocalFlight(ids);
    forgetFlightWarnings(ids);
    await commands.deleteCopyingPhotos(ids);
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
