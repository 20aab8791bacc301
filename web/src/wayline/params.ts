// Route parameters derived from the camera and the ground resolution, and the plan's figures.

import { MissionType } from './routeFile';

export interface CameraSensor {
  sensorWidth: number; // mm
  sensorHeight: number; // mm
  pixelWidth: number; // pixels
  pixelHeight: number; // pixels
  pixelSize: number; // µm
}

const round = (v: number, digits: number) => {
  const f = 10 ** digits;
  return Math.round(v * f) / f;
};

// Relative flight height holding the asked ground resolution (cm); Surround tilts the camera by `pitch`.
export function heightFromGsd(gsdCm: number | undefined, focalMm: number | undefined, pixelSizeUm: number, pitchDeg?: number): number {
  const gsd = gsdCm || 1.5;
  const focal = focalMm || 20;
  let h = (gsd * focal * 10) / pixelSizeUm;
  if (pitchDeg !== undefined) h *= Math.cos((Math.abs(pitchDeg) * Math.PI) / 180);
  return round(h, 1);
}

// Facade distance for a vertical route; its ground resolution is in millimetres.
export function facadeDistance(gsdMm: number, focalMm: number, pixelSizeUm: number): number {
  return round((((gsdMm / 10) * focalMm) * 10) / pixelSizeUm, 1);
}

// Outward expansion of the area: half an image's ground width in orthophoto mode.
export function automaticMargin(kind: 'surround' | 'other', height: number, undershot: boolean, pixelWidth: number, gsdCm: number): number {
  if (undershot) return round((pixelWidth * gsdCm) / 100 / 2, 1);
  return kind === 'surround' ? round(height / 3, 2) : height;
}

export interface Spacing {
  cameraSpacing: number; // photo interval, m
  lineSpacing: number; // line interval, m
}

export function spacingFromCamera(sensor: CameraSensor, height: number, focalMm: number, headingOverlap: number, lateralOverlap: number): Spacing {
  return {
    cameraSpacing: ((sensor.sensorHeight * height) / focalMm) * (1 - headingOverlap / 100),
    lineSpacing: ((sensor.sensorWidth * height) / focalMm) * (1 - lateralOverlap / 100),
  };
}

// The speed is lowered to whole metres per photo interval, never below 1 m/s.
export function cappedSpeed(speed: number, cameraSpacing: number): number {
  // a whole-metre interval worked out as 11.999… still allows 12 m/s
  const limit = Math.max(1, Math.floor(cameraSpacing + 1e-9));
  return speed > limit ? limit : speed;
}

// Samples per ring: focal length + 2, whole.
export function surroundSamplingFor(focalMm: number): number {
  return Math.round(focalMm) + 2;
}

export interface Figures {
  lengthKm: number;
  hours: number;
  photos: number;
}

export function figures(lengthM: number, speed: number, photos: number): Figures {
  return { lengthKm: lengthM / 1000, hours: speed > 0 ? lengthM / speed / 3600 : 0, photos };
}

export function photoCountAlongLine(lengthM: number, cameraSpacing: number): number {
  return cameraSpacing > 0 ? Math.ceil(lengthM / cameraSpacing) : 0;
}

// Estimated photos of a generated route: rings × samples for ring routes, none for posing routes,
// else one every photo interval along the line.
export function photoCount(kind: number, lengthM: number, cameraSpacing: number, rings: number, surroundSampling: number): number {
  if (kind === MissionType.Surround) return rings * surroundSampling;
  if (kind === MissionType.Posing) return 0;
  return photoCountAlongLine(lengthM, cameraSpacing);
}
