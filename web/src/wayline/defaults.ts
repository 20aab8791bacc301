// Parameters of a new task per mission kind.

import { FacadeDirection, FacadeFlightMode } from './facade';
import { MissionType } from './routeFile';

export type WaylineConfig = Record<string, number | boolean | undefined>;

export function defaultConfig(kind: MissionType): WaylineConfig {
  if (kind === MissionType.Vertical) {
    return {
      focalLength: 40, groundResolution: 2, margin: 21.3, speed: 2, headingOverlapRate: 80, lateralOverlapRate: 70, pitch: 0,
      verticalMaxHeight: 40, verticalMinHeight: 12, direction: FacadeDirection.Inward, flightMode: FacadeFlightMode.Surround,
      startAngle: 0, endAngle: 360, showVertical: true, cameraSpacing: 0, lineSpacing: 0,
    };
  }
  const common = { focalLength: 40, groundResolution: 1.5, height: 159.6, margin: 159.6, speed: 10, correctHight: 0, surfaceSampling: 25, angle: 0 };
  if (kind === MissionType.Surround) {
    return { ...common, surroundOverlapRate: 50, surroundSampling: 42, pitch: -45, surface: true, radius: 159.6, circleSpacing: 159.6 };
  }
  return { ...common, headingOverlapRate: 80, lateralOverlapRate: 70, cameraSpacing: 0, lineSpacing: 0 };
}

// The stored parameters over the kind's defaults; values of the wrong type are dropped.
export function loadedConfig(kind: MissionType, stored: unknown): WaylineConfig {
  const config = defaultConfig(kind);
  if (stored && typeof stored === 'object') {
    for (const [k, v] of Object.entries(stored as Record<string, unknown>)) {
      if ((typeof v === 'number' && Number.isFinite(v)) || typeof v === 'boolean') config[k] = v;
    }
  }
  if (typeof config.surroundSampling === 'number') config.surroundSampling = Math.round(config.surroundSampling);
  return config;
}
