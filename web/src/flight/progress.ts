// The progress panel's figures from one `progress` event. Copies report `copied_bytes` in MiB and
// `total_bytes` in bytes; deletions report removed bytes and no total (the panel holds the total of
// the flights being deleted, in MiB).
import { ProgressKind, ProgressRunState } from '../ipc/types';

export class ProgressPayloadError extends Error {}

export interface ProgressEvent {
  progressType: number;
  state: number;
  copiedBytes: number | null;
  totalBytes: number | null;
  timestampMs: number | null;
  tab: number | null;
  // A copy's photos at their targets of all it copies, when the back end counts them.
  copiedPhotos: number | null;
  totalPhotos: number | null;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

export function parseProgress(payload: unknown): ProgressEvent {
  if (typeof payload !== 'object' || payload === null || Array.isArray(payload)) {
    throw new ProgressPayloadError('progress: the payload is not a progress record');
  }
  const p = payload as Record<string, unknown>;
  const type = p.progress_type;
  const state = p.progress_state;
  if (type !== ProgressKind.Copy && type !== ProgressKind.Delete) {
    throw new ProgressPayloadError(`progress: unknown progress_type ${JSON.stringify(type)}`);
  }
  if (state !== ProgressRunState.Running && state !== ProgressRunState.Interrupted && state !== ProgressRunState.Finished) {
    throw new ProgressPayloadError(`progress: unknown progress_state ${JSON.stringify(state)}`);
  }
  // The closing notices carry no figures (null); a figure that is there must be a number.
  for (const key of ['copied_bytes', 'total_bytes', 'timestamp', 'copied_photos', 'total_photos'] as const) {
    const v = p[key];
    if (v !== null && v !== undefined && (!finite(v) || v < 0)) throw new ProgressPayloadError(`progress: ${key} is neither a number nor null`);
  }
  return {
    progressType: type,
    state,
    copiedBytes: finite(p.copied_bytes) ? p.copied_bytes : null,
    totalBytes: finite(p.total_bytes) ? p.total_bytes : null,
    timestampMs: finite(p.timestamp) ? p.timestamp : null,
    tab: finite(p.tab) ? p.tab : null,
    copiedPhotos: finite(p.copied_photos) ? p.copied_photos : null,
    totalPhotos: finite(p.total_photos) ? p.total_photos : null,
  };
}

// Whole percent of the photos copied: 749 of 750 is 99, 100 only when every photo is there. None
// when the notice counts no photos.
export function photoPercent(event: Pick<ProgressEvent, 'copiedPhotos' | 'totalPhotos'>): number | null {
  if (event.copiedPhotos === null || event.totalPhotos === null || event.totalPhotos <= 0) return null;
  return Math.min(100, Math.floor((Math.min(event.copiedPhotos, event.totalPhotos) * 100) / event.totalPhotos));
}

export interface ProgressFigures {
  totalMb: number;
  copiedMb: number;
  percent: number; // whole percent of the photos copied when counted, else of the bytes; 0 while the total is 0
  speed: number; // whole MB/s
  remaining: number | null; // whole seconds; null ("--") while the speed is 0
  elapsed: number; // seconds
}

export const MIB = 1024 * 1024;

// `heldTotalMb`: the total the panel was given when the run started (deletions send none).
export function progressFigures(event: ProgressEvent, heldTotalMb: number): ProgressFigures | null {
  if (event.copiedBytes === null || event.timestampMs === null) return null;
  const copiedMb = event.progressType === ProgressKind.Copy ? event.copiedBytes : event.copiedBytes / MIB;
  const totalMb = event.totalBytes !== null && event.progressType === ProgressKind.Copy ? event.totalBytes / MIB : heldTotalMb;
  const byBytes = totalMb > 0 ? Math.min(100, Math.max(0, Math.floor((copiedMb / totalMb) * 100))) : 0;
  const percent = photoPercent(event) ?? byBytes;
  const speed = event.timestampMs > 0 ? Math.floor((copiedMb / event.timestampMs) * 1000) : 0;
  const remaining = speed > 0 ? Math.max(0, Math.floor((totalMb - copiedMb) / speed)) : null;
  return { totalMb, copiedMb, percent, speed, remaining, elapsed: event.timestampMs / 1000 };
}

// A time in seconds as the panel writes it: below 0 "0"; below 60 whole seconds; else minutes and
// whole seconds.
export function durationParts(seconds: number): { minutes: number | null; seconds: number } {
  if (!Number.isFinite(seconds) || seconds < 0) return { minutes: null, seconds: 0 };
  const whole = Math.floor(seconds);
  if (whole < 60) return { minutes: null, seconds: whole };
  return { minutes: Math.floor(whole / 60), seconds: whole % 60 };
}
