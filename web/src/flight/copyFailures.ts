// The notice of flights copied with failures: the back end's `copy_finished_with_failures` names,
// for each flight, how many photos could not be copied and the list file in its folder.
export interface CopyFailureNotice {
  id: string;
  label: string;
  path: string;
  notCopied: number;
  listFile: string;
}

export class CopyFailurePayloadError extends Error {}

const isNotice = (v: unknown): v is CopyFailureNotice => {
  if (typeof v !== 'object' || v === null || Array.isArray(v)) return false;
  const o = v as Record<string, unknown>;
  return (
    typeof o.id === 'string' && typeof o.label === 'string' && typeof o.path === 'string' &&
    typeof o.listFile === 'string' && typeof o.notCopied === 'number' && Number.isInteger(o.notCopied) && o.notCopied > 0
  );
};

export function parseCopyFailures(payload: unknown, event = 'copy_finished_with_failures'): CopyFailureNotice[] {
  if (!Array.isArray(payload) || payload.length === 0 || !payload.every(isNotice)) {
    throw new CopyFailurePayloadError(`${event}: the payload is not a list of flights with failures`);
  }
  return payload;
}

// The one warning a flight's photos not copied have on screen: a later one of the same flight takes
// its place, and it goes when the flight is deleted.
export const copyWarningKey = (flightId: string) => `copy-failures-${flightId}`;

// The message for one flight: the template's #label#, #count# and #file# filled in.
export function copyFailureText(template: string, notice: CopyFailureNotice): string {
  return template
    .replaceAll('#label#', notice.label)
    .replaceAll('#count#', String(notice.notCopied))
    .replaceAll('#file#', notice.listFile);
}

// The flights a full target disk keeps from being copied whole (`copy_target_full`): each stays
// interrupted, to be continued once there is room.
export interface TargetFullNotice {
  id: string;
  label: string;
  path: string;
}

const isTargetFull = (v: unknown): v is TargetFullNotice => {
  if (typeof v !== 'object' || v === null || Array.isArray(v)) return false;
  const o = v as Record<string, unknown>;
  return typeof o.id === 'string' && typeof o.label === 'string' && typeof o.path === 'string';
};

export function parseTargetFull(payload: unknown): TargetFullNotice[] {
  if (!Array.isArray(payload) || payload.length === 0 || !payload.every(isTargetFull)) {
    throw new CopyFailurePayloadError('copy_target_full: the payload is not a list of flights');
  }
  return payload;
}

// The message for one flight: the template's #label# and #path# filled in.
export function targetFullText(template: string, notice: TargetFullNotice): string {
  return template.replaceAll('#label#', notice.label).replaceAll('#path#', notice.path);
}
