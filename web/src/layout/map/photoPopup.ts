// The pop-up of a POS row of the selected flight: the photo's name and position, read from the
// photo's XMP, or from the POS row for photos named "DSC…" (cameras whose photos carry none).
import type { PosRow } from '../../ipc/types';
import { findTag, tagText, type TagGroups } from '../../tools/metadataTags';
import { markQualityKey, photoRtkKey } from '../../tools/rtk';

export const POPUP_FIELDS = ['name', 'lon', 'lat', 'absAlt', 'rltAlt', 'pitch', 'roll', 'yaw', 'rtk', 'time'] as const;
export type PopupField = (typeof POPUP_FIELDS)[number];
// Values; `rtk` is a message key.
export type PopupFacts = Record<PopupField, string>;

export function photoName(row: PosRow): string {
  const path = String(row.path ?? row.file_name ?? '');
  return String(row.file_name || path.split(/[\\/]/).pop() || '');
}

// Whether the row's facts come from the row itself rather than the photo.
export const fromRow = (row: PosRow): boolean => /^DSC/i.test(photoName(row));

const first = (groups: TagGroups, ...names: string[]) => tagText(names.map((n) => findTag(groups, n)).find((v) => v !== undefined));

export function popupFacts(row: PosRow, groups: TagGroups | null): PopupFacts {
  const name = photoName(row);
  if (fromRow(row) || !groups) {
    const num = (v: unknown) => (v === undefined || v === null || v === '' ? '' : String(v));
    return {
      name, lon: num(row.lon), lat: num(row.lat), absAlt: num(row.abs_alt), rltAlt: num(row.rlt_alt),
      pitch: num(row.p_pitch ?? row.pitch), roll: num(row.p_roll ?? row.roll), yaw: num(row.p_yaw ?? row.yaw),
      rtk: markQualityKey(row.q), time: [row.date, row.time].filter((v) => v !== undefined && v !== '').join(' '),
    };
  }
  return {
    name,
    lon: first(groups, 'GpsLongitude'),
    lat: first(groups, 'GpsLatitude'),
    absAlt: first(groups, 'AbsoluteAltitude'),
    rltAlt: first(groups, 'RelativeAltitude'),
    pitch: first(groups, 'Pitch', 'GimbalPitchDegree'),
    roll: first(groups, 'Roll', 'GimbalRollDegree'),
    yaw: first(groups, 'Yaw', 'GimbalYawDegree'),
    rtk: photoRtkKey(findTag(groups, 'RTK')),
    time: first(groups, 'DateTime', 'DateTimeOriginal', 'CreateDate'),
  };
}
