// Route task records as the task list creates, names and removes them.

import { MissionType } from './routeFile';
import { joinPath } from '../ipc/paths';

export interface RouteTask {
  id: number;
  createTime: number;
  name: string;
  path: string;
  isActive: boolean;
  undershot: boolean;
  cameraModel: string;
  aircraft: number;
  missionType: MissionType;
  polygon: number[];
  flightLine: number[][];
  [key: string]: unknown;
}

export const DEFAULT_CAMERA_MODEL = 'NORVAT587PRO';
export const DEFAULT_AIRCRAFT = 89;

const FORBIDDEN = /[\\/:*?"<>|\u0000-\u001f]/;

// A name usable as one file name: no separators or reserved characters, not "." or "..", no outer blanks.
export function isPlainName(name: string): boolean {
  return name.length > 0 && name.length <= 200 && name === name.trim() && !FORBIDDEN.test(name) && name !== '.' && name !== '..';
}

// The base name, or the base name with "_" and the count of names containing it, raised until free.
export function freeTaskName(base: string, existing: readonly string[]): string {
  let count = existing.filter((n) => n.includes(base)).length;
  if (count === 0) return base;
  const taken = new Set(existing);
  while (taken.has(`${base}_${count}`)) count++;
  return `${base}_${count}`;
}

export function waylineFolder(dataFolder: string): string {
  return joinPath(dataFolder, 'userData', 'waylines');
}

// The stored file of a task lies in the current waylines folder, named after its creation time.
export function taskFile(dataFolder: string, task: Pick<RouteTask, 'createTime'>): string {
  return joinPath(waylineFolder(dataFolder), `${task.createTime}.json`);
}

export function newTask(name: string, missionType: MissionType, now: number, dataFolder: string): RouteTask {
  return {
    id: now,
    createTime: now,
    name,
    path: waylineFolder(dataFolder),
    isActive: false,
    undershot: false,
    cameraModel: DEFAULT_CAMERA_MODEL,
    aircraft: DEFAULT_AIRCRAFT,
    missionType,
    polygon: [],
    flightLine: [],
  };
}
