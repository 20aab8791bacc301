import { describe, expect, it } from 'vitest';
import { defaultConfig, loadedConfig } from './defaults';
import { MissionType } from './routeFile';

describe('task parameters', () => {
  it.each([
    [MissionType.Mapping, { height: 159.6, margin: 159.6, speed: 10, lateralOverlapRate: 70, groundResolution: 1.5 }],
    [MissionType.Surround, { pitch: -45, surroundSampling: 42, radius: 159.6, surface: true }],
    [MissionType.Vertical, { groundResolution: 2, margin: 21.3, speed: 2, verticalMaxHeight: 40, verticalMinHeight: 12, direction: 1, flightMode: 0, pitch: 0 }],
  ])('kind %s starts with %j', (kind, expected) => expect(defaultConfig(kind)).toMatchObject(expected));

  it('keeps stored numbers and flags, drops the rest, and rounds the ring samples', () => {
    const config = loadedConfig(MissionType.Surround, { height: 80, speed: 'fast', surface: false, surroundSampling: 10.8, extra: null });
    expect(config).toMatchObject({ height: 80, speed: 10, surface: false, surroundSampling: 11 });
    expect(loadedConfig(MissionType.Mapping, 'nonsense')).toEqual(defaultConfig(MissionType.Mapping));
  });
});
