// What the user is told about a download's outcome: message keys of the notification, or the
// failure text itself.
import type { DownloadOutcome } from './download';
import { DOWNLOAD_BUSY } from './download';
import { NETWORK_ERROR } from './decode';

export type DownloadNotice =
  | { kind: 'none' }
  | { kind: 'notification'; title: string; text: string }
  | { kind: 'message'; text: string };

export function downloadNotice(outcome: DownloadOutcome): DownloadNotice {
  if (outcome.ok) return { kind: 'none' };
  const error = outcome.error;
  if (error === 'cancel') return { kind: 'notification', title: 'notice.downloadFailed', text: 'notice.downloadAborted' };
  if (error === 'timeout') return { kind: 'notification', title: 'notice.downloadTimeout', text: 'notice.downloadTimeoutText' };
  if (error === 404) return { kind: 'notification', title: 'notice.fileMissing', text: 'notice.fileMissingText' };
  if (typeof error === 'number') return { kind: 'message', text: String(error) };
  if (error === DOWNLOAD_BUSY) return { kind: 'message', text: DOWNLOAD_BUSY };
  return { kind: 'message', text: error || NETWORK_ERROR };
}
