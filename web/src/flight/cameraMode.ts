// Camera mode by the number of lens groups (1, 3, 5), else the camera type given, else Five.
import { CameraMode } from '../ipc/types';

export function cameraModeOf(groupCount: number, fallback?: number): number {
  if (groupCount === 1) return CameraMode.One;
  if (groupCount === 3) return CameraMode.Three;
  if (groupCount === 5) return CameraMode.Five;
  if (fallback === CameraMode.One || fallback === CameraMode.Three || fallback === CameraMode.Five) return fallback;
  return CameraMode.Five;
}
