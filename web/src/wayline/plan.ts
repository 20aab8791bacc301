// One generation step: spacings from the camera, the kind's generator, the capped speed.

import { bufferArea } from './buffer';
import { FacadeDirection, FacadeFlightMode, facadeRoute } from './facade';
import { checkWaypointCount } from './limits';
import { parallelLines } from './parallel';
import { cappedSpeed, spacingFromCamera, type CameraSensor } from './params';
import { ringRoute, type Ring } from './rings';
import { MissionType } from './routeFile';
import type { LonLat, LonLatAlt } from './sphere';
import { flatLines, surfaceLines, type HeightSampler } from './surface';

export interface PlanConfig {
  focalLength: number;
  height: number;
  speed: number;
  headingOverlapRate: number;
  lateralOverlapRate: number;
  angle: number;
  surfaceSampling: number;
  margin?: number; // outward expansion of the area, m
  radius?: number;
  circleSpacing?: number;
  surface?: boolean;
  // Vertical
  direction?: FacadeDirection;
  flightMode?: FacadeFlightMode;
  startAngle?: number;
  endAngle?: number;
  verticalMaxHeight?: number;
  verticalMinHeight?: number;
}

export interface Plan {
  flightLine: LonLatAlt[];
  circleCenters: Ring[];
  ringStartPoints: LonLatAlt[];
  cameraSpacing: number;
  lineSpacing: number;
  speed: number;
}

export async function generatePlan(kind: MissionType, drawn: LonLat[], config: PlanConfig, camera: CameraSensor, sample: HeightSampler): Promise<Plan> {
  const vertical = kind === MissionType.Vertical;
  // a facade is photographed from the facade distance; its outline is offset by the facade route
  const area = vertical ? drawn : bufferArea(drawn, config.margin ?? 0);
  const range = vertical ? config.margin ?? 0 : config.height;
  const { cameraSpacing, lineSpacing } = spacingFromCamera(camera, range, config.focalLength, config.headingOverlapRate, config.lateralOverlapRate);
  const plan: Plan = { flightLine: [], circleCenters: [], ringStartPoints: [], cameraSpacing, lineSpacing, speed: cappedSpeed(config.speed, cameraSpacing) };
  if (kind === MissionType.Surround) {
    const radius = config.radius ?? config.height;
    const route = await ringRoute(area, { radius, circleSpacing: config.circleSpacing ?? radius, angle: config.angle, height: config.height, surface: config.surface ?? true }, sample);
    Object.assign(plan, route);
  } else if (kind === MissionType.Surface || kind === MissionType.AccurateSurface) {
    plan.flightLine = await surfaceLines(parallelLines(area, lineSpacing, config.angle), config.surfaceSampling, config.height, sample);
  } else if (kind === MissionType.Mapping || kind === MissionType.Posing) {
    plan.flightLine = await flatLines(parallelLines(area, lineSpacing, config.angle), config.height, sample);
  } else if (vertical) {
    Object.assign(plan, facadeRoute(area, {
      margin: config.margin ?? 0,
      direction: config.direction ?? FacadeDirection.Inward,
      flightMode: config.flightMode ?? FacadeFlightMode.Surround,
      startAngle: config.startAngle,
      endAngle: config.endAngle,
      verticalMaxHeight: config.verticalMaxHeight ?? 40,
      verticalMinHeight: config.verticalMinHeight ?? 12,
    }, cameraSpacing, lineSpacing));
  } else {
    throw new Error(`unknown mission kind ${String(kind)}`);
  }
  checkWaypointCount(plan.flightLine.length);
  return plan;
}
