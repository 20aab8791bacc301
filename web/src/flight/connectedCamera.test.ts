import { describe, expect, it } from 'vitest';
import { missingConfig } from './connectedCamera';
import type { CameraConfig, JsonObject } from '../ipc/types';

const info = (norvaInfo: unknown): JsonObject => ({ norva_info: norvaInfo, usb_disk: [] } as JsonObject);
const row = (model: string): CameraConfig => ({ model, cameraType: 1 });

describe('a connected camera without a configuration', () => {
  it.each([
    ['no camera information yet', null, [row('NORVA 5810')], null],
    ['camera information without its record', { usb_disk: [] }, [], null],
    ['no configuration read at all', info({ model: 'NORVA 5810', camera_config: null }), [], { model: 'NORVA 5810', noneRead: true }],
    ['configurations of other models only', info({ model: 'NORVA 5810', camera_config: null }), [row('NORVA 3000')],
      { model: 'NORVA 5810', noneRead: false }],
    ['a record without a model', info({ sn: 'SN1' }), [row('NORVA 3000')], { model: '', noneRead: false }],
    ['its model listed', info({ model: 'NORVA 5810', camera_config: null }), [row('NORVA 5810')], null],
    ['its model listed by the compact name', info({ model: 'NORVA 5810', camera_config: null }), [row('NORVA5810')], null],
    ['the record carries its configuration', info({ model: 'X', camera_config: row('X') }), [], null],
  ])('%s', (_what, gpsInfo, configs, expected) => {
    expect(missingConfig(gpsInfo as JsonObject | null, configs)).toEqual(expected);
  });
});
