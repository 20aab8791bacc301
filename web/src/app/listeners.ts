// Handlers of the back end's events. Each checks its payload's shape: a payload of the wrong shape
// is logged through add_log, shown as a message, and changes nothing.
import type { DriveSummary, FlightRecord, JsonObject } from '../ipc/types';
import { TabKind } from '../ipc/types';
import { buildCameraFlight, sortCameraFlights } from '../flight/cameraFlight';
import { ColourCycle, normalizeLocalFlight } from '../flight/normalize';
import { sortDisks } from '../flight/diskOrder';
import { parseProgress, type ProgressEvent } from '../flight/progress';
import {
  type CopyFailureNotice,
  copyFailureText,
  copyWarningKey,
  parseCopyFailures,
  parseTargetFull,
  targetFullText,
} from '../flight/copyFailures';
import { importToldOk } from '../flight/copyOutcome';

export interface ListenerState {
  activeTabKey: number;
  cameraFlightList: FlightRecord[];
  localFlightList: FlightRecord[];
  abnormalFlightList: FlightRecord[];
  usbFileList: DriveSummary[];
  norvaInfo: JsonObject | null;
  flightStatus: { camera: { connected: boolean; progressBar: number } };
  copyFailedIds: string[];
  // Flights whose copy was interrupted with photos that can never be copied, as the back end told.
  copyLastingFailures: CopyFailureNotice[];
}

export interface ListenerDeps {
  log(level: 'error' | 'info' | 'warn', text: string): void;
  message(kind: 'error' | 'success' | 'info', text: string): void;
  notify(title: string, text: string): void;
  // A notice that stays until the user closes it (or, with a key, until one of the same key replaces it).
  warn(title: string, text: string, key?: string): void;
  routePath(): string;
  colours: ColourCycle;
  defaultCameraMode(): number;
  // Side effects that reach beyond the state.
  goToSection(): void;
  reloadSettings(): void;
  abortDownload(): void;
  forgetCamera(): void;
  copyRunning(): boolean;
  // The running copy has lost its camera: its bar says so and leaves the running state.
  copyInterrupted(): void;
  // The copy ended with this many photos not copied: its bar says so and leaves the running state.
  copyEndedWithFailures(notCopied: number): void;
  drawFlight(flight: FlightRecord): void;
  onProgress(event: ProgressEvent, raw: string): void;
  onPuzzle(payload: { msg: string; output_type: string; id: string }): void;
  onValueUpdated(payload: [string | number, number, number, number]): void;
  onCreatedFlight(ok: boolean): void;
  t(key: string): string;
}

export class PayloadError extends Error {}

const isObject = (v: unknown): v is JsonObject => typeof v === 'object' && v !== null && !Array.isArray(v);

function failureNotices(payload: unknown, event: string): CopyFailureNotice[] {
  try {
    return parseCopyFailures(payload, event);
  } catch (e) {
    throw new PayloadError((e as Error).message);
  }
}

// One lasting warning a flight (its key the flight's), and the same text in the log.
function warnEach(notices: CopyFailureNotice[], titleKey: string, textKey: string, deps: ListenerDeps): void {
  for (const notice of notices) {
    const text = copyFailureText(deps.t(textKey), notice);
    deps.log('error', text);
    deps.warn(deps.t(titleKey), text, copyWarningKey(notice.id));
  }
}

function flightList(payload: unknown, event: string): FlightRecord[] {
  if (!Array.isArray(payload)) throw new PayloadError(`${event}: the payload is not a list of flights`);
  const flights = payload.filter(isObject) as FlightRecord[];
  if (flights.length !== payload.length) throw new PayloadError(`${event}: a list entry is not a flight record`);
  return flights;
}

export type Handler = (state: ListenerState, payload: unknown, deps: ListenerDeps) => void;

export const handlers: Record<string, Handler> = {
  handleLogin(_state, _payload, deps) {
    deps.goToSection();
    deps.reloadSettings();
  },

  handleUsb(state, payload, deps) {
    if (typeof payload !== 'boolean') throw new PayloadError('handleUsb: the payload is not a boolean');
    state.flightStatus.camera.connected = payload;
    if (payload) {
      if (deps.routePath() === '/section') state.activeTabKey = TabKind.Camera;
      return;
    }
    state.cameraFlightList = [];
    state.usbFileList = [];
    state.norvaInfo = null;
    deps.forgetCamera();
    if (deps.copyRunning()) {
      deps.notify(deps.t('notice.cameraError'), deps.t('notice.cameraLost'));
      deps.copyInterrupted();
    }
    deps.abortDownload();
  },

  handleDrives(state, payload) {
    if (!isObject(payload) || typeof payload.name !== 'string' || typeof payload.drive !== 'string') {
      throw new PayloadError('handleDrives: the payload is not a drive summary');
    }
    state.usbFileList = sortDisks([...state.usbFileList, payload as DriveSummary]);
  },

  handleGPSInfo(state, payload) {
    if (!isObject(payload)) throw new PayloadError('handleGPSInfo: the payload is not a camera information record');
    state.norvaInfo = payload;
  },

  readFlightFiles(state, payload, deps) {
    if (!state.flightStatus.camera.connected) {
      state.cameraFlightList = [];
      return;
    }
    let flight: FlightRecord;
    try {
      flight = buildCameraFlight(payload, deps.defaultCameraMode(), Date.now(), state.usbFileList.map((d) => String(d.drive ?? '')));
    } catch (e) {
      throw new PayloadError(`读取相机架次文件失败,报错信息${(e as Error).message}`);
    }
    deps.drawFlight(flight);
    state.cameraFlightList = sortCameraFlights([...state.cameraFlightList, flight]);
  },

  progress(_state, payload, deps) {
    let event: ProgressEvent;
    try {
      event = parseProgress(payload);
    } catch (e) {
      throw new PayloadError((e as Error).message);
    }
    deps.onProgress(event, JSON.stringify(payload));
  },

  getInterrupt(state, payload) {
    state.abnormalFlightList = flightList(payload, 'getInterrupt');
  },

  addLocalFlightByJson(state, payload, deps) {
    const flights = flightList(payload, 'addLocalFlightByJson').map((f) => normalizeLocalFlight(f, deps.colours));
    state.localFlightList = [...flights, ...state.localFlightList];
    flights.forEach((f) => deps.drawFlight(f));
    const ids = flights.map((f) => String(f.id));
    // A flight the copy has ended is no longer one to continue.
    state.abnormalFlightList = state.abnormalFlightList.filter((f) => !ids.includes(String(f.id)));
    if (importToldOk(ids, state.copyFailedIds)) deps.notify(deps.t('notice.complete'), deps.t('notice.importOk'));
    state.copyFailedIds = state.copyFailedIds.filter((id) => !ids.includes(id));
    state.copyLastingFailures = state.copyLastingFailures.filter((n) => !ids.includes(n.id));
  },

  // Flights finished with photos that could never be copied: each gets a notice that stays, the
  // log gets the same, and the panel says the copy ended so. The back end sends this before the
  // run's closing progress and before it lists the flights copied, which then tell no success.
  copy_finished_with_failures(state, payload, deps) {
    const notices = failureNotices(payload, 'copy_finished_with_failures');
    warnEach(notices, 'flight.copyFailuresTitle', 'flight.copyFailuresText', deps);
    state.copyFailedIds = [...state.copyFailedIds, ...notices.map((n) => n.id)];
    const ended = notices.map((n) => n.id);
    state.copyLastingFailures = state.copyLastingFailures.filter((n) => !ended.includes(n.id));
    deps.copyEndedWithFailures(notices.reduce((sum, n) => sum + n.notCopied, 0));
  },

  // Flights a full target disk left interrupted: a notice that stays names the flight and the
  // folder, and says the copy is continued once there is room.
  copy_target_full(_state, payload, deps) {
    let notices;
    try {
      notices = parseTargetFull(payload);
    } catch (e) {
      throw new PayloadError((e as Error).message);
    }
    for (const notice of notices) {
      const text = targetFullText(deps.t('flight.targetFullText'), notice);
      deps.log('error', text);
      deps.warn(deps.t('flight.targetFullTitle'), text);
    }
  },

  // A copy ended interrupted the first time it met photos that can never be copied: they are named
  // (how many, the list file) at once, rather than only asking for the copy to be continued.
  copy_interrupted_with_failures(state, payload, deps) {
    const notices = failureNotices(payload, 'copy_interrupted_with_failures');
    warnEach(notices, 'flight.lastingFailuresTitle', 'flight.lastingFailuresText', deps);
    const told = notices.map((n) => n.id);
    state.copyLastingFailures = [...state.copyLastingFailures.filter((n) => !told.includes(n.id)), ...notices];
  },

  created_flight_success(_state, payload, deps) {
    if (typeof payload !== 'boolean') throw new PayloadError('created_flight_success: the payload is not a boolean');
    deps.onCreatedFlight(payload);
  },

  run_puzzles(_state, payload, deps) {
    if (!isObject(payload) || typeof payload.msg !== 'string' || typeof payload.id !== 'string') {
      throw new PayloadError('run_puzzles: the payload is not a mosaic message');
    }
    deps.onPuzzle(payload as { msg: string; output_type: string; id: string });
  },

  // Four numbers from the back end's download, or a percentage text first from the page's own.
  'value-updated'(_state, payload, deps) {
    if (!Array.isArray(payload) || payload.length !== 4) throw new PayloadError('value-updated: the payload is not [percent, received, total, rate]');
    const [percent, received, total, rate] = payload;
    const percentOk = (typeof percent === 'number' && Number.isFinite(percent)) || (typeof percent === 'string' && Number.isFinite(Number(percent)));
    const numbers = [received, total, rate].every((v) => typeof v === 'number' && Number.isFinite(v));
    if (!percentOk || !numbers) throw new PayloadError('value-updated: the payload is not [percent, received, total, rate]');
    deps.onValueUpdated([percent, received, total, rate]);
  },
};

export const BACK_END_EVENTS = Object.keys(handlers);

// Runs a handler; a failure is logged and shown, never thrown into the bridge.
export function dispatchEvent(name: string, state: ListenerState, payload: unknown, deps: ListenerDeps): boolean {
  const handler = handlers[name];
  if (!handler) return false;
  try {
    handler(state, payload, deps);
    return true;
  } catch (e) {
    const text = e instanceof Error ? e.message : String(e);
    deps.log('error', text);
    deps.message('error', text);
    return false;
  }
}
