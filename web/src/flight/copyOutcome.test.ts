import { describe, expect, it, vi } from 'vitest';
import { dispatchEvent, type ListenerDeps, type ListenerState } from '../app/listeners';
import { i18n, setLanguage, t } from '../i18n';
import { ProgressBar } from '../ipc/types';
import { cancelQuestionStays, copyStartFailure, importToldOk, panelTitle } from './copyOutcome';
import { copyWarningKey } from './copyFailures';
import { ColourCycle } from './normalize';
import { parseProgress } from './progress';
import { applyProgress, type BarStatus, endCopyEarly, endCopyWithFailures, startBar } from './progressState';

// The panel's title as the panel writes it.
const titleText = (state: number, notCopied: number) => {
  const { key, params } = panelTitle(state, notCopied);
  return params ? i18n.global.t(key, params) : t(key);
};

describe('the progress panel names what happened', () => {
  it.each([
    [ProgressBar.ready, 0, '拷贝中', 'Copying'],
    [ProgressBar.isCopying, 0, '拷贝中', 'Copying'],
    [ProgressBar.copyDone, 0, '拷贝完成', 'Copy Complete'],
    [ProgressBar.copyDoneWithFailures, 3, '拷贝结束，3张照片未能拷贝', 'Copy ended: 3 photo(s) not copied'],
    [ProgressBar.copyCancelled, 0, '拷贝已取消', 'Copy cancelled'],
    [ProgressBar.copyInterrupted, 0, '拷贝已中断', 'Copy interrupted'],
    [ProgressBar.copyFailed, 0, '拷贝失败', 'Copy failed'],
    [ProgressBar.isDeleting, 0, '删除中', 'Deleting'],
    [ProgressBar.deleteDone, 0, '删除完成', 'Deletion complete'],
  ])('state %i', (state, notCopied, cn, en) => {
    for (const [lang, text] of [['CN', cn], ['EN', en]] as const) {
      setLanguage(lang);
      expect(titleText(state, notCopied)).toBe(text);
    }
  });
});

describe('the copied flights are told imported only without failures', () => {
  it.each([
    ['none failed', ['a', 'b'], [], true],
    ['one of them failed', ['a', 'b'], ['b'], false],
    ['another flight failed', ['a'], ['b'], true],
    ['nothing listed', [], [], false],
  ])('%s', (_name, listed, failed, told) => {
    expect(importToldOk(listed, failed)).toBe(told);
  });
});

// The end of a copy as the back end sends it (the photos not copied, the run's close, the copied
// flights listed) through the page's own handlers: every notice and the panel tell one outcome.
describe('the end of a copy, told once', () => {
  const failures = [{ id: 'f1', label: '0501_F012', path: '/d/0501_F012', notCopied: 2, listFile: '/d/0501_F012/未拷贝照片.txt' }];
  const closing = { progress_type: 0, progress_state: 2, copied_bytes: null, total_bytes: null, timestamp: null, tab: 0 };

  function page() {
    const camera = { target: '/d', connected: true, writingPos: false, progressBar: ProgressBar.none, showFooterTools: false, totalSize: 0,
      elapsedTime: 0, timeRemaining: null, defaultPercent: 0, defaultSpeed: 0, notCopied: 0 } as BarStatus & { target: string; connected: boolean };
    const local = { ...camera };
    const state = { activeTabKey: 0, cameraFlightList: [], localFlightList: [], abnormalFlightList: [], usbFileList: [], norvaInfo: null,
      flightStatus: { camera }, copyFailedIds: [], copyLastingFailures: [] } as ListenerState;
    const later: (() => void)[] = [];
    const fx = { log: vi.fn(), dynaProgress: vi.fn(), copyComplete: vi.fn(), later: (_ms: number, run: () => void) => later.push(run) };
    const deps = {
      log: vi.fn(), message: vi.fn(), notify: vi.fn(), warn: vi.fn(), colours: new ColourCycle(), drawFlight: vi.fn(), t,
      copyEndedWithFailures: (n: number) => endCopyWithFailures(camera, n, fx),
      onProgress: (event, raw) => applyProgress({ camera, local }, event, raw, fx),
    } as Partial<ListenerDeps> as ListenerDeps;
    return { camera, state, deps, fx, runLater: () => later.splice(0).forEach((r) => r()) };
  }

  it.each([
    // started: the bar's state when the run ends (none: a copy continued without the page's copy screen)
    ['finished with failures', ProgressBar.isCopying, true, ProgressBar.copyDoneWithFailures, '拷贝结束，2张照片未能拷贝'],
    ['finished with failures, continued', ProgressBar.none, true, ProgressBar.copyDoneWithFailures, '拷贝结束，2张照片未能拷贝'],
    ['finished', ProgressBar.isCopying, false, ProgressBar.copyDone, '拷贝完成'],
  ])('%s', (_name, started, failed, ended, title) => {
    setLanguage('CN');
    const { camera, state, deps, fx, runLater } = page();
    if (started !== ProgressBar.none) startBar(camera, started, 10);
    if (failed) expect(dispatchEvent('copy_finished_with_failures', state, failures, deps)).toBe(true);
    expect(dispatchEvent('progress', state, closing, deps)).toBe(true);
    expect(dispatchEvent('addLocalFlightByJson', state, [{ id: 'f1', posRecord: [] }], deps)).toBe(true);

    expect(camera.progressBar).toBe(ended);
    expect(titleText(camera.progressBar, camera.notCopied)).toBe(title);
    expect(deps.warn).toHaveBeenCalledTimes(failed ? 1 : 0);
    // No "all copied" and no "import succeeded" beside the failure's warning.
    expect(fx.copyComplete).toHaveBeenCalledTimes(failed ? 0 : 1);
    expect(deps.notify).toHaveBeenCalledTimes(failed ? 0 : 1);
    if (!failed) expect(camera.defaultPercent).toBe(100);
    expect(state.copyFailedIds).toEqual([]);
    runLater();
    expect(camera.progressBar).toBe(ProgressBar.none);
  });

  it('a cancelled or interrupted copy keeps its state when photos were also not copied', () => {
    for (const how of [ProgressBar.copyCancelled, ProgressBar.copyInterrupted]) {
      const { camera, state, deps } = page();
      camera.progressBar = how;
      dispatchEvent('copy_finished_with_failures', state, failures, deps);
      expect(camera.progressBar).toBe(how);
      expect(deps.warn).toHaveBeenCalledTimes(1);
    }
  });
});

// A copy whose calls answer an error (a position database that cannot be opened answers
// "数据库连接失败" to the first of them) ends at once, the reason and what to do on screen; the
// back end's later closing notices change nothing.
describe('a copy that cannot start', () => {
  const interrupted = { progress_type: 0, progress_state: 1, copied_bytes: null, total_bytes: null, timestamp: null, tab: 0 };

  it.each([
    ['the position database', '数据库连接失败', '数据库连接失败：数据目录中的位置数据库norva.db无法打开，本次拷贝未开始。请退出程序，将norva.db移走或删除后重新启动程序，再拷贝该架次。'],
    ['anything else, as it came', '未检测到相机,无法拷贝架次', '拷贝未能开始：未检测到相机,无法拷贝架次'],
  ])('%s', (_name, error, text) => {
    setLanguage('CN');
    const told = copyStartFailure(error);
    expect(told.params ? i18n.global.t(told.key, told.params) : t(told.key)).toBe(text);
    setLanguage('EN');
    expect(i18n.global.t(told.key, told.params ?? {})).not.toBe(told.key);
  });

  it('the panel leaves the running state at once and stays failed when the back end reports later', () => {
    const camera = { progressBar: ProgressBar.none, showFooterTools: false, totalSize: 0, elapsedTime: 0, timeRemaining: null,
      defaultPercent: 0, defaultSpeed: 0, notCopied: 0, target: '/d' };
    const later: (() => void)[] = [];
    const fx = { log: vi.fn(), dynaProgress: vi.fn(), copyComplete: vi.fn(), later: (_ms: number, run: () => void) => later.push(run) };
    startBar(camera, ProgressBar.ready, 10);
    endCopyEarly(camera, ProgressBar.copyFailed, fx);
    expect(camera.progressBar).toBe(ProgressBar.copyFailed);
    applyProgress({ camera, local: { ...camera } }, parseProgress(interrupted), '{}', fx);
    expect(camera.progressBar).toBe(ProgressBar.copyFailed);
    later.splice(0).forEach((r) => r());
    expect(camera.progressBar).toBe(ProgressBar.none);
    expect(fx.copyComplete).not.toHaveBeenCalled();
  });
});

describe('the cancel question goes with its run', () => {
  it.each([
    ['copy', true, false, true],
    ['copy', false, false, false],
    ['copy', false, true, false],
    ['delete', false, true, true],
    ['delete', true, false, false],
    [null, true, true, false],
  ] as const)('%s, copying %s, deleting %s', (asking, copying, deleting, stays) => {
    expect(cancelQuestionStays(asking, copying, deleting)).toBe(stays);
  });
});

// Photos that can never be copied are named at the copy's first end, by one warning per flight
// that the flight's final end replaces (same key); the interrupted flight keeps what was told.
describe('photos that can never be copied, told at the first end', () => {
  const notice = { id: 'f1', label: '0501_F012', path: '/d/0501_F012', notCopied: 4, listFile: '/d/0501_F012/未拷贝照片.txt' };

  it('names count and list at once, then the final end replaces the warning', () => {
    setLanguage('CN');
    const state = { activeTabKey: 0, cameraFlightList: [], localFlightList: [], abnormalFlightList: [], usbFileList: [], norvaInfo: null,
      flightStatus: { camera: { connected: true, progressBar: ProgressBar.isCopying } }, copyFailedIds: [], copyLastingFailures: [] } as ListenerState;
    const deps = { log: vi.fn(), message: vi.fn(), warn: vi.fn(), t, copyEndedWithFailures: vi.fn() } as Partial<ListenerDeps> as ListenerDeps;
    expect(dispatchEvent('copy_interrupted_with_failures', state, [notice], deps)).toBe(true);
    expect(deps.warn).toHaveBeenCalledWith('架次拷贝中断，有照片无法拷贝',
      '架次0501_F012有4张照片无法拷贝，其余照片已拷贝。未拷贝照片及原因见：/d/0501_F012/未拷贝照片.txt。点击“继续”再试一次，仍无法拷贝时架次将带着这份清单完成。',
      copyWarningKey('f1'));
    expect(state.copyLastingFailures).toEqual([notice]);
    // Told again (a second interrupted end): still one entry.
    dispatchEvent('copy_interrupted_with_failures', state, [notice], deps);
    expect(state.copyLastingFailures).toEqual([notice]);
    expect(dispatchEvent('copy_finished_with_failures', state, [notice], deps)).toBe(true);
    expect(deps.warn).toHaveBeenLastCalledWith('架次拷贝完成，有照片未能拷贝', expect.stringContaining('架次0501_F012有4张照片无法拷贝'),
      copyWarningKey('f1'));
    expect(state.copyLastingFailures).toEqual([]);
  });
});

// The percentage is the photos copied of all the copy's photos: 749 of 750 is 99 %, 100 % only when
// every photo is there; the final states show the closing notice's real figure, never 0 % or a
// rounded-up 100 %.
describe('the copy percentage counts photos', () => {
  const camera = () => ({ progressBar: ProgressBar.none, showFooterTools: false, totalSize: 0, elapsedTime: 0, timeRemaining: null,
    defaultPercent: 0, defaultSpeed: 0, notCopied: 0, target: '/d' });
  const fx = () => ({ log: vi.fn(), dynaProgress: vi.fn(), copyComplete: vi.fn(), later: vi.fn() });
  const notice = (state: number, photos: [number, number] | null, bytes: [number, number] | null = null) => parseProgress({
    progress_type: 0, progress_state: state, copied_bytes: bytes ? bytes[0] : null, total_bytes: bytes ? bytes[1] : null,
    timestamp: bytes ? 1000 : null, tab: 0, ...(photos ? { copied_photos: photos[0], total_photos: photos[1] } : {}) });

  it.each([
    // name, notices in order, bar state at the end (after an optional failures notice), percent
    ['749 of 750 while running, though the bytes are all there', [notice(0, [749, 750], [100, 100 * 1024 * 1024])], ProgressBar.isCopying, 99],
    ['every photo', [notice(0, [749, 750], [1, 1]), notice(2, [750, 750])], ProgressBar.copyDone, 100],
    ['ended with one photo never copied', [notice(0, [10, 750], [1, 1]), 'failures', notice(2, [749, 750])], ProgressBar.copyDoneWithFailures, 99],
    ['interrupted before any running notice', [notice(1, [300, 750])], ProgressBar.copyInterrupted, 40],
    ['the earlier bytes-only notices', [notice(0, null, [50, 100 * 1024 * 1024]), notice(2, null)], ProgressBar.copyDone, 100],
    ['interrupted, bytes-only notices keep the last figure', [notice(0, null, [50, 100 * 1024 * 1024]), notice(1, null)], ProgressBar.copyInterrupted, 50],
  ] as const)('%s', (_name, notices, state, percent) => {
    const bar = camera();
    const effects = fx();
    startBar(bar, ProgressBar.isCopying, 100);
    for (const n of notices) {
      if (n === 'failures') endCopyWithFailures(bar, 1, effects);
      else applyProgress({ camera: bar, local: camera() }, n, '{}', effects);
    }
    expect(bar.progressBar).toBe(state);
    expect(bar.defaultPercent).toBe(percent);
  });

  it('refuses photo counts that are no numbers', () => {
    expect(() => parseProgress({ progress_type: 0, progress_state: 0, copied_bytes: 1, total_bytes: 1, timestamp: 1, copied_photos: '3' }))
      .toThrow(/copied_photos/);
  });
});
