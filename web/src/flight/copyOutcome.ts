// What the page tells at the end of a copy: one outcome. A flight that ended with photos not copied
// is told by its warning and by the panel; it is never told as fully copied or imported.
import { ProgressBar } from '../ipc/types';

export interface PanelTitle {
  key: string;
  params?: Record<string, number | string>;
}

// The progress panel's title for a bar's state.
export function panelTitle(progressBar: number, notCopied: number): PanelTitle {
  switch (progressBar) {
    case ProgressBar.copyDone: return { key: 'flight.copyComplete' };
    case ProgressBar.copyDoneWithFailures: return { key: 'flight.copyEndedWithFailures', params: { n: notCopied } };
    case ProgressBar.copyCancelled: return { key: 'flight.copyCancelled' };
    case ProgressBar.copyInterrupted: return { key: 'flight.copyInterrupted' };
    case ProgressBar.copyFailed: return { key: 'flight.copyFailed' };
    case ProgressBar.isDeleting: return { key: 'flight.deleting' };
    case ProgressBar.deleteDone: return { key: 'flight.deleteComplete' };
    default: return { key: 'flight.copying' };
  }
}

// The copied flights the back end lists once a copy has ended are told imported only when none of
// them ended with photos not copied (those have their warning).
export function importToldOk(listedIds: string[], failedIds: readonly string[]): boolean {
  return listedIds.length > 0 && listedIds.every((id) => !failedIds.includes(id));
}

// What the page tells when a copy could not start (a call of the copy answered an error): a broken
// position database says what to do about it; anything else is told as it came.
export function copyStartFailure(error: string): PanelTitle {
  if (error.includes('数据库连接失败')) return { key: 'flight.databaseFailedText' };
  return { key: 'flight.copyStartFailedText', params: { reason: error } };
}

// The cancel question of a run stays only while that run is running: a copy or deletion that ended
// by itself takes its question with it.
export function cancelQuestionStays(asking: 'copy' | 'delete' | null, copyRunning: boolean, deleteRunning: boolean): boolean {
  if (asking === 'copy') return copyRunning;
  if (asking === 'delete') return deleteRunning;
  return false;
}
