// A window's life with the back end: the start sequence, settings, language and theme, and the
// listeners of the back end's and the windows' events.
import { reactive } from 'vue';
import { message, notification } from 'ant-design-vue';
import type { Router } from 'vue-router';
import { commands } from '../ipc/commands';
import { emit, errorText, listen, serviceBase, windowLabel, channel as makeChannel } from '../ipc/bridge';
import { http } from '../ipc/plugins';
import type { FlightRecord, JsonObject, LanguageCode, Settings, ThemeName } from '../ipc/types';
import { CameraMode, CopyState, ProgressBar } from '../ipc/types';
import { setLanguage, t } from '../i18n';
import { useMainStore, THEME_COLOURS } from '../store/main';
import { showsWall } from '../layout/map/routeShapes';
import { hasToken, interfaceLanguage, normalizeSettings } from '../store/settings';
import { ColourCycle, normalizeLocalFlight } from '../flight/normalize';
import { flightFromFolder, storedCopy } from '../flight/localFromFolder';
import { BACK_END_EVENTS, dispatchEvent, type ListenerDeps } from './listeners';
import { ServiceClient } from '../service/client';
import { Downloader } from '../service/download';
import { bus } from './bus';
import { dynaProgress, onProgress, onPuzzle } from './flightEvents';
import { copyRunning, endCopyEarly, endCopyWithFailures } from '../flight/progressState';
import { applyDynaProgress } from '../flight/footerTools';

export const colours = new ColourCycle();

// Window-level dialog switches, opened by the events of their name.
export const dialogs = reactive<Record<string, boolean>>({});

// Log lines through the back end; failures of the log itself are dropped.
export function log(level: 'error' | 'info' | 'warn', text: string): void {
  commands.addLog(level, text).catch(() => undefined);
}

export async function readSettings(): Promise<Settings> {
  return (await readSettingsChecked()).settings;
}

// The settings, and whether the back end answered (else the defaults).
async function readSettingsChecked(): Promise<{ settings: Settings; read: boolean }> {
  try {
    return { settings: normalizeSettings(await commands.getSoftwareSettings()), read: true };
  } catch {
    return { settings: normalizeSettings(null), read: false };
  }
}

export function applyTheme(theme: ThemeName): void {
  const store = useMainStore();
  const c = THEME_COLOURS[theme];
  const root = document.documentElement.style;
  root.setProperty('--bg-color', c.background);
  root.setProperty('--card-color', c.card);
  root.setProperty('--text-color', c.text);
  root.setProperty('--active-color', c.active);
  document.documentElement.dataset.theme = theme;
  store.colorPrimary = c.primary;
  store.settings.user_config.theme = theme;
}

export function applyLanguage(lang: LanguageCode): void {
  const store = useMainStore();
  setLanguage(lang);
  store.settings.user_config.language = lang;
  const s = store.settings;
  document.title = s.oem ? (lang === 'CN' ? s.oem_name_cn : s.oem_name_en) : 'NORVA';
  bus.emit('switchBaseMap');
}

// `show`: the failure is also shown to the user (an action of theirs that cannot go on).
export async function saveUserConfig(show = false): Promise<boolean> {
  const store = useMainStore();
  try {
    await commands.saveSettings(store.settings.user_config);
    return true;
  } catch (e) {
    log('error', '保存设置失败：' + errorText(e));
    if (show) message.error(errorText(e));
    return false;
  }
}

export async function loadSettings(): Promise<void> {
  const store = useMainStore();
  const { settings, read } = await readSettingsChecked();
  store.settings = settings;
  try {
    const configs = await commands.getCameraConfig();
    store.cameraConfig = Array.isArray(configs)
      ? [...configs].sort((a, b) => String(a.model).toLowerCase().localeCompare(String(b.model).toLowerCase()))
      : [];
  } catch {
    store.cameraConfig = [];
  }
  applyLanguage(interfaceLanguage(store.settings));
  applyTheme(store.settings.user_config.theme);
  // Written back only when it was read: defaults never replace a configuration that failed to load.
  if (read) await saveUserConfig();
}

export async function changeLanguage(lang: LanguageCode): Promise<void> {
  applyLanguage(lang);
  try {
    await commands.changeLang(lang);
  } catch (e) {
    log('error', '切换语言失败：' + errorText(e));
  }
  await saveUserConfig();
}

// The choosing window applies and saves the theme; the event tells every window.
export async function changeTheme(theme: ThemeName): Promise<void> {
  applyTheme(theme);
  await saveUserConfig();
  await emit('changeSysTheme', theme).catch(() => undefined);
}

export const service = new ServiceClient(http, serviceBase, () => {
  const s = useMainStore().settings;
  const info = s.user_config?.user_info;
  return { language: interfaceLanguage(s), token: hasToken(s) ? (info?.token as string) : undefined };
});

export const downloader = new Downloader(http, serviceBase, () => ({ language: interfaceLanguage(useMainStore().settings) }), {
  makeChannel: (onmessage) => makeChannel(onmessage),
  emit: (event, payload) => {
    emit(event, payload).catch(() => undefined);
  },
});

function defaultCameraMode(): number {
  const store = useMainStore();
  const model = String(store.norvaInfo?.model ?? '');
  const config = store.cameraConfig.find((c) => c.model === model);
  const type = Number(config?.type ?? config?.cameraType);
  return Number.isFinite(type) ? type : CameraMode.Five;
}

export function listenerDeps(router: Router): ListenerDeps {
  const store = useMainStore();
  return {
    log,
    message: (kind, text) => message[kind](text),
    notify: (title, text) => notification.info({ message: title, description: text, duration: 2 }),
    warn: (title, text, key) => notification.warning({ key, message: title, description: text, duration: 0 }),
    routePath: () => router.currentRoute.value.path,
    colours,
    defaultCameraMode,
    goToSection: () => void router.push('/section'),
    reloadSettings: () => void loadSettings(),
    abortDownload: () => void downloader.abort(),
    forgetCamera: () => undefined,
    copyRunning: () => copyRunning(store.flightStatus.camera),
    copyInterrupted: () => endCopyEarly(store.flightStatus.camera, ProgressBar.copyInterrupted, {
      dynaProgress, later: (ms, run) => setTimeout(run, ms),
    }),
    copyEndedWithFailures: (notCopied) => endCopyWithFailures(store.flightStatus.camera, notCopied, {
      dynaProgress, later: (ms, run) => setTimeout(run, ms),
    }),
    drawFlight: (flight) => bus.emit('flightDrawn', flight),
    onProgress: (event, raw) => onProgress(event, raw, log),
    onPuzzle: (payload) => onPuzzle(payload, log),
    onValueUpdated: () => undefined,
    onCreatedFlight: () => undefined,
    t,
  };
}

// Local flights imported from folders.
export async function addLocalFlightsByPath(paths: string[]): Promise<void> {
  const store = useMainStore();
  try {
    const made: FlightRecord[] = [];
    const empty: string[] = [];
    for (const folder of paths) {
      try {
        made.push(await flightFromFolder(folder, commands));
      } catch {
        log('error', folder + '架次pos文件丢失');
        empty.push(folder);
      }
    }
    // Folders that held no flight are named; nothing is told successful when nothing was imported.
    if (empty.length > 0) message.warning(t('notice.noFlightFound', { paths: empty.join(', ') }), 8);
    if (made.length === 0) return;
    await commands.saveFlight(made.map(storedCopy));
    await commands.addFlightLocal(made.map((f) => f.id));
    const drawn = made.map((f) => normalizeLocalFlight(f, colours));
    store.localFlightList = [...drawn, ...store.localFlightList];
    setTimeout(() => bus.emit('redraw'), 20);
    notification.success({ message: t('notice.complete'), description: t('notice.importOk'), duration: 2 });
  } catch (e) {
    message.error(t('notice.addLocalFailed') + ' ' + errorText(e));
    log('error', '添加本地架次失败：' + errorText(e));
  }
}

// Local flights and routes, once the map is ready.
export async function loadFlightsAndRoutes(): Promise<void> {
  const store = useMainStore();
  try {
    log('info', '正在获取本地架次和航线任务');
    store.layout.loading = true;
    const flights = (await commands.getLocalFlight()).map((f) => normalizeLocalFlight(f, colours));
    store.abnormalFlightList = flights.filter((f) => f.copyState === CopyState.Interrupt);
    store.localFlightList = flights
      .filter((f) => f.copyState !== CopyState.Interrupt)
      .sort((a, b) => Number(b.createTime) - Number(a.createTime));
    bus.emit('redraw');
    log('info', '获取本地架次列表完成');
  } catch (e) {
    log('error', 'cesium地图挂载出错，报错信息' + errorText(e));
  }
  // Routes load even when the flight listing failed (a new installation has no flights folder).
  try {
    const routes = await commands.readJson(2);
    store.waylinesList = routes
      .map((r) => r?.C)
      .filter((r): r is Record<string, unknown> => typeof r === 'object' && r !== null)
      // A facade task shows its wall unless its settings turn it off.
      .map((r) => ({ ...r, ...(showsWall(r as JsonObject) ? { showVertical: true } : {}), splitPoint: 300 }));
    log('info', '获取航线任务列表完成');
  } catch (e) {
    log('error', '获取航线任务列表失败：' + errorText(e));
  } finally {
    store.layout.loading = false;
  }
}

const WINDOW_EVENTS = [
  'login', 'register', 'setNewPassword', 'cameraInfo', 'limitDialog', 'showDownloadProgress', 'about', 'contactUs',
  'feedback', 'surveyCalculator', 'photoMetadata', 'convertOpt', 'setupCCEngine', 'markParser',
];

export async function startWindow(router: Router): Promise<void> {
  const store = useMainStore();
  store.currentWindowLabel = await windowLabel();
  await loadSettings();
  const deps = listenerDeps(router);
  for (const name of BACK_END_EVENTS) {
    listen(name, (payload) => dispatchEvent(name, store, payload, deps));
  }
  listen('changeSysTheme', (payload) => {
    if (payload !== 'Light' && payload !== 'Dark') {
      log('error', 'changeSysTheme: the payload is not a theme name');
      return;
    }
    applyTheme(payload);
  });
  listen('handleDynaProgress', (payload) => {
    const wrong = applyDynaProgress(store.flightStatus, payload);
    if (wrong) log('error', wrong);
  });
  listen('stop-value-updated', () => downloader.setReporting(false));
  listen('addLocalFlightByPath', (payload) => {
    if (!Array.isArray(payload) || !payload.every((p) => typeof p === 'string')) {
      log('error', 'addLocalFlightByPath: the payload is not a list of folders');
      return;
    }
    void addLocalFlightsByPath(payload as string[]);
  });
  for (const name of WINDOW_EVENTS) {
    listen(name, () => {
      if (name === 'cameraInfo') downloader.setReporting(true);
      dialogs[name] = true;
    });
  }
}
