// Survey calculator: flight height, ground resolution, footprints, overlaps, intervals and photo
// counts of a survey camera.

import { type NumberProblem, type NumberRule, numberProblem } from './numberRule';

export interface SurveyInput {
  f: number; // focal length, mm
  p: number; // pixel size, µm
  Of: number; // frontal overlap, %
  Os: number; // side overlap, %
  g: number; // ground resolution, cm
  H: number; // relative height, m
  Emax: number; // highest ground elevation, m
  Emin: number; // lowest ground elevation, m
  E0: number; // take-off elevation, m
  A: number; // area, km²
  t: number; // shutter, s
  v: number; // speed, m/s
  sensorWidth: number; // mm
  sensorHeight: number; // mm
  pixelWidth: number; // pixel columns
  pixelHeight: number; // pixel rows
}

export interface SurveyOutput {
  Ha: number;
  gsdHigh: number;
  gsdLow: number;
  length: number;
  width: number;
  coverage: number;
  shift: number;
  shiftHigh: number;
  shiftLow: number;
  photoInterval: number;
  lineInterval: number;
  OfHigh: number;
  OsHigh: number;
  OfLow: number;
  OsLow: number;
  count: number;
  countExpanded: number;
  count5: number;
  count5Expanded: number;
}

export const SURVEY_DEFAULTS = {
  model: 'PSDKN612V3',
  f: 40, p: 4.4, Of: 80, Os: 70, g: 1.5, Emax: 10, Emin: 0, E0: 0, A: 1, t: 1 / 1000, v: 10,
  sensorWidth: 36, sensorHeight: 24, pixelWidth: 8192, pixelHeight: 5456,
};

export const FOCAL_LENGTHS = [25, 35, 40, 50, 56, 70, 75, 110];
export const SHUTTER_DENOMINATORS = [200, 250, 320, 400, 500, 640, 800, 1000, 1250, 1600, 2000, 2500, 3200, 4000, 5000, 6400, 8000, 10000, 12800, 16000];

// The typed inputs, in form order.
export const SURVEY_INPUTS = ['p', 'Of', 'Os', 'g', 'H', 'Emax', 'Emin', 'E0', 'A', 'v'] as const;
export type SurveyInputKey = (typeof SURVEY_INPUTS)[number];

// Larger areas give photo counts no survey flies.
export const MAX_AREA_KM2 = 1000;

// Problems of inputs that are usable one by one but together give an impossible figure: a flight
// not above the highest ground (a GSD of 0 or less there), a lowest elevation above the highest,
// and an overlap so high that an interval reads 0 m.
export type SurveyProblem = NumberProblem | 'area' | 'belowHighest' | 'lowAboveHigh' | 'shortInterval';

// The shortest photo or line interval: the intervals are shown to one decimal, and a shorter one
// would read 0 m or take a photo every few centimetres.
export const MIN_INTERVAL_M = 0.1;

export interface SurveyCamera {
  f: number; // focal length, mm
  sensorWidth: number; // mm
  sensorHeight: number; // mm
}

export interface SurveyRefusal {
  key: SurveyInputKey;
  problem: SurveyProblem;
  limit?: number; // the bound the input passed, in its unit
  figure?: 'photoInterval' | 'lineInterval'; // the figure that would be impossible
}

const SURVEY_RULES: Partial<Record<SurveyInputKey, NumberRule>> = { p: 'positive', g: 'positive', H: 'positive', Of: 'overlap', Os: 'overlap', v: 'notNegative' };

// What is wrong with the text typed into input `key`, or null when the figures can use it.
export function surveyFieldProblem(key: SurveyInputKey, text: string): SurveyProblem | null {
  if (key !== 'A') return numberProblem(text, SURVEY_RULES[key] ?? 'any');
  const problem = numberProblem(text, 'notNegative');
  if (problem === 'empty') return problem;
  return problem === null && Number(text) <= MAX_AREA_KM2 ? null : 'area';
}

// The input that makes a figure impossible although every input is usable on its own, or null.
function impossibleFigure(v: Record<SurveyInputKey, number>, camera: SurveyCamera): SurveyRefusal | null {
  if (v.Emin > v.Emax) return { key: 'Emin', problem: 'lowAboveHigh', limit: v.Emax };
  // the GSD at the highest point is P·(H − Emax + E0)/F: the flight must be above that point
  if (!(v.H + v.E0 > v.Emax)) return { key: 'H', problem: 'belowHighest', limit: round(v.Emax - v.E0, 3) };
  const footprint = (sensor: number) => ((sensor / 1000) * v.H) / (camera.f / 1000);
  if (footprint(camera.sensorHeight) * (1 - v.Of / 100) < MIN_INTERVAL_M) return { key: 'Of', problem: 'shortInterval', figure: 'photoInterval' };
  if (footprint(camera.sensorWidth) * (1 - v.Os / 100) < MIN_INTERVAL_M) return { key: 'Os', problem: 'shortInterval', figure: 'lineInterval' };
  return null;
}

// The first input that cannot be used, with its problem: each input on its own in form order, then
// the inputs together.
export function firstSurveyProblem(texts: Record<SurveyInputKey, string>, camera: SurveyCamera): SurveyRefusal | null {
  for (const key of SURVEY_INPUTS) {
    const problem = surveyFieldProblem(key, texts[key]);
    if (problem) return { key, problem };
  }
  const values = Object.fromEntries(SURVEY_INPUTS.map((k) => [k, Number(texts[k])])) as Record<SurveyInputKey, number>;
  return impossibleFigure(values, camera);
}

const round = (x: number, digits: number): number => {
  if (!Number.isFinite(x)) return 0;
  const r = Number(x.toFixed(digits));
  return r === 0 ? 0 : r;
};

// Relative height from the ground resolution: H = G·F/P.
export function heightFromGsd(g: number, f: number, p: number): number {
  return ((g / 100) * (f / 1000)) / (p / 1e6);
}

// Ground resolution (cm, three decimals) from the relative height: g = H·P/F·100.
export function gsdFromHeight(H: number, f: number, p: number): number {
  return round(((H * (p / 1e6)) / (f / 1000)) * 100, 3);
}

export const kmhToMs = (v: number): number => v * 0.277778;
export const msToKmh = (v: number): number => v * 3.6;

// Overlap (%) at a ground elevation E: (H·O − E + E0)/(Ha − E)·100, 0 when the denominator is not
// positive, never below 0.
function overlapAt(H: number, O: number, E: number, E0: number): number {
  const denominator = H + E0 - E;
  if (!(denominator > 0)) return 0;
  return Math.max(0, round((((H * O) / 100 - E + E0) / denominator) * 100, 1));
}

const floorCount = (x: number): number => (Number.isFinite(x) && x > 0 ? Math.floor(x) : 0);

// All outputs, or null when nothing is to be computed: a ground resolution of 0 or less gives no
// flight height, and every figure from it would be meaningless (a negative GSD among them).
export function survey(i: SurveyInput): SurveyOutput | null {
  if (!(i.g > 0)) return null;
  const G = i.g / 100;
  const F = i.f / 1000;
  const P = i.p / 1e6;
  const H = i.H;
  const gsdHighM = (P * (H - i.Emax + i.E0)) / F;
  const gsdLowM = (P * (H - i.Emin + i.E0)) / F;
  const photoInterval = ((i.sensorHeight / 1000) * H / F) * (1 - i.Of / 100);
  const lineInterval = ((i.sensorWidth / 1000) * H / F) * (1 - i.Os / 100);
  const cell = photoInterval * lineInterval;
  const area = i.A * 1e6;
  const side = Math.sqrt(Math.max(area, 0)) + 2 * H;
  const single = cell > 0 ? area / cell : 0;
  const expanded = cell > 0 ? (side * side) / cell : 0;
  const length = i.pixelWidth * G;
  const width = i.pixelHeight * G;
  const travel = i.v * i.t;
  return {
    Ha: round(H + i.E0, 3),
    gsdHigh: round(gsdHighM * 100, 3),
    gsdLow: round(gsdLowM * 100, 3),
    length: round(length, 2),
    width: round(width, 2),
    coverage: round(length * width, 2),
    shift: round(travel / G, 2),
    shiftHigh: round(travel / gsdHighM, 2),
    shiftLow: round(travel / gsdLowM, 2),
    photoInterval: round(photoInterval, 1),
    lineInterval: round(lineInterval, 1),
    OfHigh: overlapAt(H, i.Of, i.Emax, i.E0),
    OsHigh: overlapAt(H, i.Os, i.Emax, i.E0),
    OfLow: overlapAt(H, i.Of, i.Emin, i.E0),
    OsLow: overlapAt(H, i.Os, i.Emin, i.E0),
    count: floorCount(single),
    countExpanded: floorCount(expanded),
    count5: floorCount(5 * single),
    count5Expanded: floorCount(5 * expanded),
  };
}
