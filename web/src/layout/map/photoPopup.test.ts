import { describe, expect, it } from 'vitest';
import { popupFacts } from './photoPopup';
import type { PosRow } from '../../ipc/types';

const row = (file_name: string): PosRow => ({ file_name, lon: 114.1, lat: 30.2, abs_alt: 88, rlt_alt: 60, p_pitch: -90, p_roll: 0, p_yaw: 45, q: 50, date: '2024.05.01', time: '10.00.00' } as unknown as PosRow);

describe('photo pop-up', () => {
  it('reads the photo groups: the first name found, any group, dates as text', () => {
    const facts = popupFacts(row('X_012_00001.JPG'), {
      'drone-dji': { GpsLongitude: 114.25, GpsLatitude: 30.5, AbsoluteAltitude: 88.5, RelativeAltitude: 60.5, GimbalPitchDegree: -89.9, GimbalRollDegree: 0.1 },
      norva: { Pitch: -90, RTK: 50 },
      exif: { DateTimeOriginal: new Date('2024-05-01T10:00:00Z') },
    });
    expect(facts).toEqual({
      name: 'X_012_00001.JPG', lon: '114.25', lat: '30.5', absAlt: '88.5', rltAlt: '60.5', pitch: '-90', roll: '0.1', yaw: '',
      rtk: 'tools.rtk.fixed', time: '2024-05-01 10:00:00',
    });
  });
  it('takes the row for DSC photos and for photos whose groups could not be read', () => {
    for (const [name, groups] of [['DSC00001.JPG', { norva: { Pitch: 1 } }], ['X_012_00001.JPG', null]] as const) {
      expect(popupFacts(row(name), groups)).toMatchObject({ name, lon: '114.1', pitch: '-90', yaw: '45', time: '2024.05.01 10.00.00' });
    }
  });
});
