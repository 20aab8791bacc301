// The copy start, run from the application root once the copy settings screen has stored its choices,
// and the end of a copy whose call was refused.
import { commands } from '../ipc/commands';
import { errorText } from '../ipc/bridge';
import type { FlightRecord, PosRow } from '../ipc/types';
import { useMainStore } from '../store/main';
import { interfaceLanguage } from '../store/settings';
import { buildCopy, runCopy, type CopyPlan } from '../flight/copyStart';
import { connectedCamera } from '../flight/connectedCamera';
import { log } from './session';
import { notification } from 'ant-design-vue';
import { ProgressBar } from '../ipc/types';
import { t } from '../i18n';
import { endCopyEarly } from '../flight/progressState';
import { copyStartFailure } from '../flight/copyOutcome';
import { dynaProgress } from './flightEvents';

export interface CopyChoices {
  flights: FlightRecord[];
  names: Map<string, string>;
  kmlRows: Map<string, PosRow[]> | null;
}

// A copy whose call was answered with an error before anything was copied (a new copy or a
// continued one): it ends here, the reason on screen; the panel never waits on a copy that is not
// running.
export function copyRefused(error: string): void {
  const store = useMainStore();
  log('error', '处理拷贝出错，报错信息' + error);
  endCopyEarly(store.flightStatus.camera, ProgressBar.copyFailed, { dynaProgress, later: (ms, run) => setTimeout(run, ms) });
  const told = copyStartFailure(error);
  notification.error({ message: t('flight.copyFailed'), description: t(told.key, told.params), duration: 0 });
}

export async function startCopy(choices: CopyChoices): Promise<void> {
  const store = useMainStore();
  const copy = store.flightStatus.copy;
  const camera = connectedCamera(store.norvaInfo, store.cameraConfig);
  const plan: CopyPlan = {
    flights: choices.flights,
    names: choices.names,
    target: copy.copyFilePath,
    groundFilter: copy.copyChecked,
    kmlRows: copy.screenKML ? choices.kmlRows : null,
    createMrk: copy.createMrk,
    // Whole seconds, never below 0 (an emptied field reads as 0).
    timeOffset: Math.max(0, Math.floor(Number(copy.timeOffset) || 0)),
    drone: copy.drone,
    camera: { sn: camera.sn, model: camera.model },
    lang: interfaceLanguage(store.settings),
    now: Date.now(),
  };
  try {
    const built = buildCopy(plan);
    for (const line of built.logs) log('info', line);
    await runCopy(built, plan, commands);
  } catch (e) {
    copyRefused(errorText(e));
  } finally {
    store.checkedFlightList = [];
    store.flightStatus.copy = { copyFilePath: '', screenKML: false, drone: '', copyChecked: false, createMrk: false, timeOffset: 0, kmlList: [] };
  }
}
