// The window's interface state: one store "main" per window.
import { defineStore } from 'pinia';
import type { CameraConfig, DriveSummary, FlightRecord, JsonObject, Settings, ThemeName } from '../ipc/types';
import { ProgressBar, TabKind } from '../ipc/types';
import { defaultSettings } from './settings';
import type { CopyFailureNotice } from '../flight/copyFailures';

export const THEME_COLOURS: Record<ThemeName, { background: string; card: string; text: string; active: string; primary: string }> = {
  Dark: { background: '#111111', card: '#363636', text: '#ffffff', active: '#00173d', primary: '#989898' },
  Light: { background: '#f1f2f3', card: '#ececec', text: '#111111', active: '#ffffff', primary: '#1677ff' },
};

const progressStatus = () => ({
  progressBar: ProgressBar.none as number,
  showFooterTools: true,
  totalSize: 0,
  elapsedTime: 0,
  timeRemaining: null as number | null,
  defaultPercent: 0,
  defaultSpeed: 0,
  notCopied: 0,
});

export const useMainStore = defineStore('main', {
  state: () => ({
    layout: { showSidebar: true, showRSidebar: false, loading: false },
    puzzleState: { id: '', plane: false, solid: false, globe: true, pointSize: 2 },
    activeTabKey: TabKind.Local as number,
    colorPrimary: THEME_COLOURS.Dark.primary,
    cameraFlightList: [] as FlightRecord[],
    localFlightList: [] as FlightRecord[],
    abnormalFlightList: [] as FlightRecord[],
    checkedFlightList: [] as FlightRecord[],
    usbFileList: [] as DriveSummary[],
    waylinesList: [] as JsonObject[],
    cameraConfig: [] as CameraConfig[],
    norvaInfo: null as JsonObject | null,
    settings: defaultSettings() as Settings,
    flightStatus: {
      camera: { target: '', connected: false, writingPos: false, ...progressStatus() },
      local: { loading: false, ...progressStatus() },
      copy: { copyFilePath: '', screenKML: false, drone: '', copyChecked: false, createMrk: false, timeOffset: 0, kmlList: [] as string[] },
    },
    measureState: { active: false, kind: null as 'point' | 'distance' | 'area' | null, results: [] as { kind: string; text: string }[] },
    waylineState: { drawing: false },
    newCreatedFlight: null as JsonObject | null,
    localFlightManage: null as JsonObject | null,
    currentWindowLabel: '' as string,
    puzzleRunning: false,
    // Flights the last copy ended with photos not copied, until the back end lists them copied.
    copyFailedIds: [] as string[],
    copyLastingFailures: [] as CopyFailureNotice[],
  }),
});
