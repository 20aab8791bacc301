// The window's responses to copy, deletion and mosaic events, on the store and the screen.
import { notification, message } from 'ant-design-vue';
import { h } from 'vue';
import { commands } from '../ipc/commands';
import { emit, errorText } from '../ipc/bridge';
import type { FlightRecord } from '../ipc/types';
import { PuzzleRunState } from '../ipc/types';
import { t } from '../i18n';
import { useMainStore } from '../store/main';
import { applyProgress } from '../flight/progressState';
import type { ProgressEvent } from '../flight/progress';
import { failureMessage, nextPuzzle, readPuzzleMessage } from '../flight/puzzle';
import { hideMosaic, showMosaic } from './mosaicShown';

type Log = (level: 'error' | 'info' | 'warn', text: string) => void;

export function dynaProgress(show: boolean, tab?: number): void {
  emit('handleDynaProgress', tab === undefined ? { show } : { show, TabType: tab }).catch(() => undefined);
}

function copyComplete(target: string): void {
  const key = `copy-complete-${Date.now()}`;
  notification.success({
    key,
    message: t('flight.copyComplete'),
    description: t('flight.copyCompleteText'),
    duration: 20,
    btn: () => h('button', {
      type: 'button',
      style: 'background:#1677ff;color:#fff;border:none;border-radius:4px;padding:2px 10px;cursor:pointer',
      'data-key': 'checkLocalDataset',
      onClick: () => void commands.openFolder(target).catch(() => undefined),
    }, t('flight.checkLocal')),
  });
}

export function onProgress(event: ProgressEvent, raw: string, log: Log): void {
  const store = useMainStore();
  applyProgress(store.flightStatus, event, raw, {
    log,
    dynaProgress,
    copyComplete,
    later: (ms, run) => setTimeout(run, ms),
  });
}

// The output folder of a flight's mosaic is removed (the back end finds it by the flight and
// never takes the flight's photos) and leaves the map; answers whether it went. A failure is logged.
export async function removePuzzleOutput(flight: FlightRecord, log: Log): Promise<boolean> {
  hideMosaic(flight.id);
  if (!flight.puzzle?.previewPath) return true;
  try {
    await commands.removePuzzleOutput(flight.id);
    return true;
  } catch (e) {
    log('error', '删除拼图输出失败：' + errorText(e));
    return false;
  }
}

export function onPuzzle(payload: { msg: string; id: string }, log: Log): void {
  const store = useMainStore();
  const flight = store.localFlightList.find((f) => f.id === payload.id);
  if (!flight || !flight.puzzle) {
    log('warn', 'run_puzzles: no local flight ' + payload.id);
    return;
  }
  const outcome = readPuzzleMessage(payload.msg, flight.puzzle);
  if (outcome.kind === 'unknown') {
    log('warn', 'run_puzzles: ' + outcome.detail);
    return;
  }
  flight.puzzle = nextPuzzle(flight.puzzle, outcome);
  if (outcome.kind === 'stopped') {
    message.info(t('flight.taskStopped'));
    void removePuzzleOutput(flight, log);
  } else if (outcome.kind === 'done') {
    message.success(t('flight.puzzleOk'));
    showMosaic(flight.id);
  } else if (outcome.kind === 'failed') {
    log('error', '拼图失败：' + outcome.detail);
    message.error(failureMessage(outcome, t), 8);
  }
  store.puzzleRunning = store.localFlightList.some((f) => f.puzzle?.state === PuzzleRunState.Running);
}
