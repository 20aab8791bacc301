// The connected camera as the screens need it, from the camera information event.
import type { CameraConfig, JsonObject } from '../ipc/types';
import { compactModelName } from './cameraModel';

export interface ConnectedCamera {
  sn: string;
  model: string;
  config: CameraConfig | undefined;
}

const isObject = (v: unknown): v is JsonObject => typeof v === 'object' && v !== null && !Array.isArray(v);

// `gpsInfo`: the `handleGPSInfo` payload; the configuration it carries, else the listed one of its model.
export function connectedCamera(gpsInfo: JsonObject | null, configs: CameraConfig[]): ConnectedCamera {
  const info = isObject(gpsInfo?.norva_info) ? gpsInfo.norva_info : {};
  const model = String(info.model ?? '');
  const own = isObject(info.camera_config) ? (info.camera_config as CameraConfig) : undefined;
  const compact = compactModelName(model);
  return {
    sn: String(info.sn ?? ''),
    model,
    config: own ?? configs.find((c) => c.model === model || c.model === compact),
  };
}

// A connected camera whose model has no configuration: its flights cannot be listed or copied.
export interface MissingConfig {
  model: string;
  // No configuration was read at all (the workbook is missing or unreadable).
  noneRead: boolean;
}

// None while the camera's own information has not arrived, or when a configuration is known.
export function missingConfig(gpsInfo: JsonObject | null, configs: CameraConfig[]): MissingConfig | null {
  if (!isObject(gpsInfo?.norva_info)) return null;
  const camera = connectedCamera(gpsInfo, configs);
  if (camera.config) return null;
  return { model: camera.model, noneRead: configs.length === 0 };
}
