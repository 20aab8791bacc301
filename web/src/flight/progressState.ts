// The progress bars of the camera and local tabs, driven by `progress` events.
import { ProgressBar, ProgressKind, ProgressRunState, TabKind } from '../ipc/types';
import type { ProgressEvent } from './progress';
import { photoPercent, progressFigures } from './progress';

export interface BarStatus {
  progressBar: number;
  showFooterTools: boolean;
  totalSize: number; // MiB
  elapsedTime: number;
  timeRemaining: number | null;
  defaultPercent: number;
  defaultSpeed: number;
  notCopied: number; // photos a copy that ended with failures left behind
}

export interface Bars {
  camera: BarStatus & { target: string };
  local: BarStatus;
}

export interface ProgressEffects {
  log(level: 'error' | 'info', text: string): void;
  dynaProgress(show: boolean, tab: number): void;
  copyComplete(target: string): void;
  later(ms: number, run: () => void): void;
}

export const DONE_HOLD_MS = 5000;

// A run starts on a bar: its state and total, the figures of the last run cleared.
export function startBar(bar: BarStatus, state: number, totalMb: number): void {
  bar.progressBar = state;
  bar.totalSize = totalMb;
  bar.defaultPercent = 0;
  bar.defaultSpeed = 0;
  bar.timeRemaining = null;
  bar.elapsedTime = 0;
  bar.notCopied = 0;
}

export const copyRunning = (bar: BarStatus) => bar.progressBar === ProgressBar.ready || bar.progressBar === ProgressBar.isCopying;

// A copy that ended early (cancelled, or its camera gone): the camera bar leaves the running state
// at once and says so; once the hold has passed it goes, and the camera tab's tools come back. A
// cancelled copy stays told as cancelled when the back end then reports the interruption.
export function endCopyEarly(bar: BarStatus, how: number, effects: Pick<ProgressEffects, 'dynaProgress' | 'later'>): void {
  if (!copyRunning(bar) && !(how === ProgressBar.copyCancelled && bar.progressBar === ProgressBar.copyInterrupted)) return;
  bar.progressBar = how;
  effects.later(DONE_HOLD_MS, () => {
    if (bar.progressBar !== how) return;
    bar.progressBar = ProgressBar.none;
    effects.dynaProgress(true, TabKind.Camera);
  });
}

// A copy that ended with photos it could not copy: the camera bar leaves the running state and says
// how many; the back end's closing notice then tells nothing more. Once the hold has passed the bar
// goes. A copy already told cancelled, interrupted, or a deletion, keeps its own state.
export function endCopyWithFailures(bar: BarStatus, notCopied: number, effects: Pick<ProgressEffects, 'dynaProgress' | 'later'>): void {
  const keepsItsOwn: number[] = [ProgressBar.copyCancelled, ProgressBar.copyInterrupted, ProgressBar.isDeleting, ProgressBar.deleteDone];
  if (keepsItsOwn.includes(bar.progressBar)) return;
  const ended = bar.progressBar === ProgressBar.copyDoneWithFailures;
  bar.progressBar = ProgressBar.copyDoneWithFailures;
  bar.notCopied = (ended ? bar.notCopied : 0) + notCopied;
  effects.later(DONE_HOLD_MS, () => {
    if (bar.progressBar !== ProgressBar.copyDoneWithFailures) return;
    bar.progressBar = ProgressBar.none;
    effects.dynaProgress(true, TabKind.Camera);
  });
}

// A deletion that could not go on: its bar leaves the running state at once; a closing notice
// that still comes finds no deletion to close.
export function endDeletionEarly(bar: BarStatus): void {
  if (bar.progressBar === ProgressBar.isDeleting) bar.progressBar = ProgressBar.none;
}

function figuresInto(bar: BarStatus, event: ProgressEvent): void {
  const f = progressFigures(event, bar.totalSize);
  if (!f) return;
  bar.totalSize = f.totalMb;
  bar.defaultPercent = f.percent;
  bar.defaultSpeed = f.speed;
  bar.timeRemaining = f.remaining;
  bar.elapsedTime = f.elapsed;
}

// A run that finished: the closing notice carries no byte figures, and then the bar shows all done
// with the speed and time of the last figures; a copy's closing notice counts its photos, and the
// bar shows their real figure.
function finishedFigures(bar: BarStatus, event: ProgressEvent): void {
  figuresInto(bar, event);
  if (event.copiedBytes !== null) return;
  bar.defaultPercent = photoPercent(event) ?? 100;
  bar.timeRemaining = 0;
}

// The photos' real figure of a copy's closing notice, on a bar that ended early or with failures.
function closingPercent(bar: BarStatus, event: ProgressEvent): void {
  const percent = photoPercent(event);
  if (percent !== null) bar.defaultPercent = percent;
}

// The bar a deletion event belongs to: the tab it names when that one is deleting, else the one
// that is.
function deletingTab(bars: Bars, event: ProgressEvent): number | null {
  const deleting = (tab: number) => (tab === TabKind.Camera ? bars.camera : bars.local).progressBar === ProgressBar.isDeleting;
  if (event.tab === TabKind.Camera || event.tab === TabKind.Local) {
    if (deleting(event.tab)) return event.tab;
  }
  if (deleting(TabKind.Local)) return TabKind.Local;
  if (deleting(TabKind.Camera)) return TabKind.Camera;
  return null;
}

export function applyProgress(bars: Bars, event: ProgressEvent, raw: string, effects: ProgressEffects): void {
  const isCopy = event.progressType === ProgressKind.Copy;
  if (event.state === ProgressRunState.Running) {
    if (isCopy) {
      if (bars.camera.progressBar === ProgressBar.ready) bars.camera.progressBar = ProgressBar.isCopying;
      if (bars.camera.progressBar === ProgressBar.isCopying) figuresInto(bars.camera, event);
      return;
    }
    const tab = deletingTab(bars, event);
    if (tab !== null) figuresInto(tab === TabKind.Camera ? bars.camera : bars.local, event);
    return;
  }
  if (event.state === ProgressRunState.Interrupted) {
    effects.log('error', '进度条中断,记录状态' + raw);
    effects.dynaProgress(true, TabKind.Camera);
    if (isCopy) {
      const ours = copyRunning(bars.camera) || bars.camera.progressBar === ProgressBar.copyCancelled;
      endCopyEarly(bars.camera, ProgressBar.copyInterrupted, effects);
      if (ours) closingPercent(bars.camera, event);
    }
    return;
  }
  effects.log('info', '进度条完成,记录状态' + raw);
  let tab: number;
  if (isCopy) {
    // Its photos not copied were told first; the close of the run tells no success.
    if (bars.camera.progressBar === ProgressBar.copyDoneWithFailures) {
      closingPercent(bars.camera, event);
      return;
    }
    finishedFigures(bars.camera, event);
    bars.camera.progressBar = ProgressBar.copyDone;
    effects.copyComplete(bars.camera.target);
    tab = TabKind.Camera;
  } else {
    const deleting = deletingTab(bars, event);
    if (deleting === null) return;
    tab = deleting;
    const bar = tab === TabKind.Camera ? bars.camera : bars.local;
    finishedFigures(bar, event);
    bar.progressBar = ProgressBar.deleteDone;
  }
  effects.later(DONE_HOLD_MS, () => {
    effects.dynaProgress(true, tab);
    const bar = tab === TabKind.Camera ? bars.camera : bars.local;
    if (bar.progressBar === ProgressBar.copyDone || bar.progressBar === ProgressBar.deleteDone) bar.progressBar = ProgressBar.none;
  });
}
