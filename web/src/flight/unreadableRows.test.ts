// A camera flight whose POS file holds a row that could not be read: the back end keeps that row in
// its place (its lens, its Id and group where they read, `unreadable` saying why) with no position,
// date or time. Everything the page reads from the rows must come from the rows that were read.
import { describe, expect, it } from 'vitest';
import type { PosRow } from '../ipc/types';
import { buildCameraFlight } from './cameraFlight';
import { buildCopy } from './copyStart';
import { applyKml, kmlEntry } from './kmlEntries';
import { lensCounts } from './lensCounts';
import { flattenRows } from './posRows';

// The keys of a POS row in the order the back end writes them; a value the row does not hold is
// written null, and `unreadable` only on a row that was not read.
const POS_KEYS = [
  'id', 'camera', 'group', 'lat', 'lon', 'abs_alt', 'rlt_alt', 'x_pitch', 'x_roll', 'x_yaw', 'yaw', 'pitch', 'roll',
  'p_lat', 'p_lon', 'p_abs_alt', 'p_rlt_alt', 'p_pitch', 'p_roll', 'p_roll_cc', 'p_yaw', 'std_lat', 'std_lon', 'std_hgt',
  'q', 'date', 'time', 'cam_model', 'aircraft_type', 'debug', 'file_name', 'path', 'directory', 'photogroup_name',
  'includes', 'filter', 'temperature',
] as const;

function sentRow(values: Record<string, unknown>): Record<string, unknown> {
  const row: Record<string, unknown> = Object.fromEntries(POS_KEYS.map((k) => [k, values[k] ?? null]));
  if (values.unreadable !== undefined) row.unreadable = values.unreadable;
  return row;
}

const LETTERS = ['Q', 'Y', 'X', 'H', 'Z'];
const SHOTS = 4;
const FOLDER = '/media/cam/GPS/DCIM/007';
const M_LAT = 1 / 111_000;
// Shots 1 and 2 on the ground before take-off, 3 and 4 in the air some 300 m away.
const place = (shot: number) => (shot <= 2
  ? { lon: 113.9, lat: 22.5, abs_alt: 50.2, rlt_alt: 0.2 }
  : { lon: 113.9 + (shot - 2) * 0.003, lat: 22.5 + (shot - 3) * 300 * M_LAT, abs_alt: 150, rlt_alt: 100 });

interface Unread {
  shot: number; // the row of lens 1 of this shot could not be read
  idRead: boolean; // its Id and Group cells read (a later cell did not)
}

// The readFlightFiles payload of a five-lens camera (one disk a lens): every photo has an Id of its
// own, and the rows of each lens come newest first, each paired with its lens's photo by place.
function payload(unread: Unread): unknown {
  const rows: Record<string, unknown>[] = [];
  for (let lens = 1; lens <= 5; lens++) {
    for (let shot = SHOTS; shot >= 1; shot--) {
      const id = String((shot - 1) * 5 + lens).padStart(5, '0');
      const group = String(shot).padStart(5, '0');
      const name = `DSC_${group}_${LETTERS[lens - 1]}.JPG`;
      const photo = {
        file_name: name, path: `/media/cam/${lens}/DCIM/007/${name}`, directory: `/media/cam/${lens}/DCIM/007`,
        photogroup_name: LETTERS[lens - 1], includes: true, filter: false,
      };
      if (lens === 1 && shot === unread.shot) {
        rows.push(sentRow({
          camera: lens, id: unread.idRead ? id : '', group: unread.idRead ? group : '', ...photo,
          unreadable: 'POS文件第2行无法读取: Lat的值"22.5x"无法读取',
        }));
        continue;
      }
      rows.push(sentRow({
        id, camera: lens, group, ...place(shot), yaw: '0.0', pitch: '-90.0', roll: '0.0', x_pitch: '0.0', x_roll: '0.0',
        x_yaw: '0.0', q: 50, date: '2024.05.06', time: `10.00.${String((shot - 1) * 5).padStart(2, '0')}`, ...photo,
      }));
    }
  }
  const disks = [{ camera: 0, path: FOLDER, size: 10 }, ...[1, 2, 3, 4, 5].map((c) => ({ camera: c, path: `/media/cam/${c}/DCIM/007`, size: 100 }))];
  // Through JSON, as the event brings it.
  return JSON.parse(JSON.stringify([disks, rows, []]));
}

const unreadableOf = (row: PosRow) => typeof row.unreadable === 'string';

describe('a camera flight with a POS row that could not be read', () => {
  it.each<[string, Unread]>([
    ['lens 1 of shot 00001, its Id read', { shot: 1, idRead: true }],
    ['lens 1 of shot 00001, only its lens read', { shot: 1, idRead: false }],
    ['the first row sent (lens 1, newest shot), only its lens read', { shot: SHOTS, idRead: false }],
  ])('%s: label, date, outline, counts, ground and area filters from the rows read', (_name, unread) => {
    const flight = buildCameraFlight(payload(unread), 3, 1000);
    const rows = flattenRows(flight.posRecord);
    expect(rows.filter(unreadableOf)).toHaveLength(1);

    expect(flight.label).toBe('0506_F007');
    expect(flight.dateTime).toBe('10:00');
    const start = new Date(2024, 4, 6, 10, 0, 0).getTime();
    expect(flight.createTime).toBeGreaterThanOrEqual(start);
    expect(flight.createTime).toBeLessThanOrEqual(start + 15_000);

    // The outline is the rows' own: the ground spot and the two air spots, nothing at 0, 0.
    expect(flight.poly).toHaveLength(3);
    expect(flight.poly?.flat().every((v) => v > 20)).toBe(true);
    expect(flight.area).toBeGreaterThan(0);

    // Lens 1 has four photos and three POS rows read.
    expect(lensCounts(flight).map((c) => [c.group, c.pos, c.photos, c.mismatch])).toEqual([
      ['Q', 3, 4, true], ['Y', 4, 4, false], ['X', 4, 4, false], ['H', 4, 4, false], ['Z', 4, 4, false],
    ]);

    // Ground photos: every row read of the two shots on the ground, measured from a row read.
    const copy = buildCopy({
      flights: [flight], names: new Map(), target: '/out', groundFilter: true, kmlRows: null, createMrk: false,
      timeOffset: 0, drone: 'M300', camera: { sn: 'SN', model: 'M' }, lang: 'CN', now: 2000,
    });
    const shotOf = (row: Record<string, unknown>) => Number(row.group_name) || unread.shot;
    const ground = copy.rows.map((r) => [shotOf(r), typeof r.unreadable === 'string', r.filter]);
    expect(ground).toEqual(copy.rows.map((r) => {
      const notRead = typeof r.unreadable === 'string';
      return [shotOf(r), notRead, !notRead && shotOf(r) <= 2];
    }));
    expect(copy.logs[1]).toMatch(/^第一组pos数据\(ID: 0000\d, 经度：113.9, 纬度：22.5, 高度：50.2\)$/);

    // The area filter: each row read looks straight down onto the flight's own area and is kept.
    const kml = applyKml([kmlEntry(flight)]);
    const flags = kml.rows.get(flight.id)!.map((r) => [unreadableOf(r), r.filter]);
    expect(flags).toEqual(rows.map((r) => [unreadableOf(r), unreadableOf(r)]));
  });
});
