// The route editor's parameter form: which fields a mission kind shows, in a fixed order, and
// whether the text typed into one is a value the route can be generated and stored with.

import { defaultConfig, type WaylineConfig } from './defaults';
import { MissionType } from './routeFile';
import { type NumberProblem, type NumberRule, numberProblem } from '../tools/numberRule';

// Computed or taken from the camera, never typed.
const COMPUTED = new Set(['cameraSpacing', 'lineSpacing', 'pixelSize']);
// Chosen from a list rather than typed.
export const CHOICE_FIELDS = new Set(['direction', 'flightMode']);

// The kind's numeric parameters in the order of its defaults.
export function formKeys(kind: MissionType): string[] {
  return Object.entries(defaultConfig(kind))
    .filter(([key, value]) => typeof value === 'number' && !COMPUTED.has(key))
    .map(([key]) => key);
}

const RULES: Record<string, NumberRule> = {
  focalLength: 'positive',
  groundResolution: 'positive',
  height: 'positive',
  speed: 'positive',
  surfaceSampling: 'positive',
  surroundSampling: 'positive',
  radius: 'positive',
  circleSpacing: 'positive',
  margin: 'notNegative',
  headingOverlapRate: 'overlap',
  lateralOverlapRate: 'overlap',
  surroundOverlapRate: 'overlap',
};

export type ParamProblem = NumberProblem;

// What is wrong with the text of field `key`, or null when it is a usable value.
export const paramProblem = (key: string, text: string): ParamProblem | null => numberProblem(text, RULES[key] ?? 'any');

// The text a field shows for a stored value.
export const fieldText = (value: unknown): string => (typeof value === 'number' && Number.isFinite(value) ? String(value) : '');

// The problem of every field of `config` that cannot be used, in form order.
export function configProblems(kind: MissionType, config: WaylineConfig): Array<[string, ParamProblem]> {
  const found: Array<[string, ParamProblem]> = [];
  for (const key of formKeys(kind)) {
    if (CHOICE_FIELDS.has(key)) continue;
    const problem = paramProblem(key, fieldText(config[key]));
    if (problem) found.push([key, problem]);
  }
  return found;
}

// The label key of a field: a vertical route's resolution is in millimetres and its margin is the
// distance to the facade.
export function labelKey(kind: MissionType, key: string): string {
  if (kind === MissionType.Vertical && (key === 'groundResolution' || key === 'margin')) return `routeForm.label.${key}Facade`;
  return `routeForm.label.${key}`;
}
