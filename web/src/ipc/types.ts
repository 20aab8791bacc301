// Shapes of what crosses the bridge, as far as the front end relies on them. Records are passed
// through whole: members not named here travel unchanged.

export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };
export type JsonObject = { [key: string]: unknown };

export type LanguageCode = 'CN' | 'EN';
export type ThemeName = 'Dark' | 'Light';

export interface UserInfo {
  token?: string;
  phone?: string;
  email?: string;
  [key: string]: unknown;
}

export interface UserConfig {
  language: LanguageCode;
  theme: ThemeName;
  skip_login: boolean;
  user_info?: UserInfo | null;
  ignore_version?: string;
  [key: string]: unknown;
}

export interface Settings {
  software: number;
  language: LanguageCode;
  theme: ThemeName;
  user_config: UserConfig;
  create_mrk: boolean;
  oem: boolean;
  oem_name_cn: string;
  oem_name_en: string;
  show_wayline: boolean;
  show_scale_tools: boolean;
  show_arrange: boolean;
  show_calculator: boolean;
  show_metadata: boolean;
  show_convert_opt: boolean;
  show_setup_engine: boolean;
  show_mark_parser: boolean;
  show_contact: boolean;
  show_feedback: boolean;
  show_help: boolean;
  show_about: boolean;
  [key: string]: unknown;
}

// One POS row as the back end reads it from a camera or a flight folder.
export interface PosRow {
  id: string;
  camera: number;
  date: string;
  time: string;
  lon: number;
  lat: number;
  abs_alt: number;
  rlt_alt: number;
  q: number;
  includes?: boolean;
  filter?: boolean;
  path?: string;
  // Set by the back end on a POS row that could not be read (where and what): it keeps its place
  // among its lens's rows, and its photo is never copied.
  unreadable?: string;
  [key: string]: unknown;
}

export interface DiskEntry {
  camera: number;
  path: string;
  size: number;
  [key: string]: unknown;
}

export interface DriveSummary {
  name: string;
  drive: string;
  total: number;
  free: number;
  [key: string]: unknown;
}

export interface PuzzleState {
  previewPath: string;
  show: boolean;
  state: number;
  mappingTask: boolean;
  progress: number;
}

export interface FlightRecord {
  id: string;
  label: string;
  path: string;
  tabModuleType: number;
  createTime: number;
  dateTime: string;
  size?: number;
  photoNumber?: number;
  area: number;
  poly: [number, number][];
  rectangle?: [number, number][];
  posRecord?: PosRow[][];
  photos?: string[];
  rawPhotos?: string[];
  copyState?: number;
  isActive?: boolean;
  show?: boolean;
  color?: string;
  cameraMode?: number;
  usbDisk?: DiskEntry[];
  puzzle?: PuzzleState;
  [key: string]: unknown;
}

export interface CameraConfig {
  model: string;
  [key: string]: unknown;
}

export interface ProgressPayload {
  progress_type: number;
  copied_bytes: number;
  total_bytes: number;
  timestamp: number;
  progress_state: number;
  tab: number;
}

export interface PuzzleMessage {
  msg: string;
  output_type: number;
  id: string;
}

// Numbered kinds that cross to the back end as bare numbers.
export const TabKind = { Camera: 0, Local: 1, Project: 2, WayLine: 3, Arrange: 4 } as const;
export const CopyState = { Running: 0, Interrupt: 1, Finish: 2 } as const;
export const PuzzleRunState = { Ready: 0, Running: 1, Stop: 2, Finish: 3, Error: 4 } as const;
export const CameraMode = { One: 1, Three: 2, Five: 3 } as const;
export const FileKind = { Camera: 0, Control: 1, Pitch: 2, Yaw: 3, Direction: 4, System: 5 } as const;
// copyCancelled and copyInterrupted are the panel's own: a copy that ended early, shown until the hold ends.
export const ProgressBar = { none: 0, ready: 1, isCopying: 2, copyDone: 3, isDeleting: 4, deleteDone: 5, copyCancelled: 6, copyInterrupted: 7, copyDoneWithFailures: 8, copyFailed: 9 } as const;
export const ProgressKind = { Copy: 0, Delete: 1 } as const;
export const ProgressRunState = { Running: 0, Interrupted: 1, Finished: 2 } as const;
export const StorageType = { Unite: 0, Apart: 1 } as const;
export const Coordinate = { CGCS2000: 0, WGS84: 1 } as const;
