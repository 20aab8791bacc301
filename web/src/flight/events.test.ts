import { afterEach, describe, expect, it, vi } from 'vitest';
import { PuzzleRunState, ProgressBar } from '../ipc/types';
import type { PuzzleState } from '../ipc/types';
import { failureMessage, nextPuzzle, readPuzzleMessage } from './puzzle';
import { setLanguage, t } from '../i18n';
import { applyProgress, type Bars, DONE_HOLD_MS, endCopyEarly, startBar } from './progressState';
import { parseProgress, MIB } from './progress';
import { spaceRefused, GIB } from './space';
import { once } from './throttle';
import { chosenPaths } from './dialogAnswer';
import { addedPaths, alreadyLocal } from './localImport';

const puzzle = (state: number, mappingTask = false): PuzzleState => ({ previewPath: '/p', show: false, state, mappingTask, progress: 0 });

describe('mosaic job messages', () => {
  it.each([
    ['progress', '{"state":4,"progress":{"total":0.4567}}', PuzzleRunState.Running, 'progress', { progress: 45.7 }],
    ['end after a run', '{"state":12}', PuzzleRunState.Running, 'done', { state: PuzzleRunState.Finish, mappingTask: true, progress: 0 }],
    ['end after Stop', '{"state":12}', PuzzleRunState.Stop, 'stopped', { state: PuzzleRunState.Finish, mappingTask: false }],
    ['failure', '{"state":13}', PuzzleRunState.Running, 'failed', { state: PuzzleRunState.Error, mappingTask: false, progress: 0 }],
    ['standard error line', 'Traceback (most recent call last):', PuzzleRunState.Running, 'ignored', { state: PuzzleRunState.Running }],
    ['unknown state', '{"state":99}', PuzzleRunState.Running, 'unknown', { state: PuzzleRunState.Running }],
    ['progress without a total', '{"state":4,"progress":{"total":"x"}}', PuzzleRunState.Running, 'unknown', { progress: 0 }],
    ['JSON that is no object', '"12"', PuzzleRunState.Running, 'unknown', { state: PuzzleRunState.Running }],
    ['null', 'null', PuzzleRunState.Running, 'unknown', { state: PuzzleRunState.Running }],
  ])('%s', (_name, msg, state, kind, after) => {
    const outcome = readPuzzleMessage(msg, puzzle(state));
    expect(outcome.kind).toBe(kind);
    expect(nextPuzzle(puzzle(state), outcome)).toMatchObject(after);
  });
});

describe('a failed job says why and leaves no mosaic to show', () => {
  it.each([
    ['{"state":13,"error":"拼图进程异常退出,退出码:3"}', '拼图进程异常退出,退出码:3'],
    ['{"state":13,"msg":"out of memory"}', 'out of memory'],
    ['{"state":13}', ''],
  ])('%s', (msg, detail) => {
    const before = { ...puzzle(PuzzleRunState.Running, true), progress: 40 };
    const outcome = readPuzzleMessage(msg, before);
    expect(outcome).toEqual({ kind: 'failed', detail });
    expect(nextPuzzle(before, outcome)).toMatchObject({ state: PuzzleRunState.Error, mappingTask: false, progress: 0 });
  });
});

// The back end names the reason of a failure beside its log text: the user reads it in the
// interface language; a message without a known reason is shown as it came.
describe('a failed job\'s reason in the interface language', () => {
  afterEach(() => setLanguage('CN'));
  it.each([
    ['{"state":13,"error":"拼图进程异常退出,退出码:3,最后输出:frames 2 ended","reason":"exit_code","detail":"3","last":"frames 2 ended"}',
      'Failed to generate model: the mapping runtime exited with code 3; its last output: frames 2 ended',
      '模型生成失败: 拼图进程异常退出，退出码：3; 最后输出：frames 2 ended'],
    ['{"state":13,"error":"架次目录名中没有下划线连接的名称,无法确定拼图目录:/F/flight7","reason":"no_output_folder","detail":"/F/flight7"}',
      'Failed to generate model: the folder name of /F/flight7 gives no output folder (a name like 0506_F001 does)',
      '模型生成失败: 架次目录名/F/flight7中没有下划线连接的名称，无法确定拼图目录'],
    ['{"state":13,"error":"拼图进程报告失败:no overlap","reason":"runtime_reported","detail":"no overlap"}',
      'Failed to generate model: the mapping runtime reported: no overlap', '模型生成失败: 拼图进程报告失败：no overlap'],
    ['{"state":13,"error":"out of memory","reason":"no such reason"}', 'Failed to generate model: out of memory', '模型生成失败: out of memory'],
    ['{"state":13}', 'Failed to generate model', '模型生成失败'],
  ])('%s', (msg, english, chinese) => {
    const outcome = readPuzzleMessage(msg, puzzle(PuzzleRunState.Running));
    if (outcome.kind !== 'failed') throw new Error(`not read as a failure: ${outcome.kind}`);
    setLanguage('EN');
    expect(failureMessage(outcome, t)).toBe(english);
    setLanguage('CN');
    expect(failureMessage(outcome, t)).toBe(chinese);
  });
});

describe('progress bars', () => {
  const bar = (progressBar: number) => ({ progressBar, showFooterTools: false, totalSize: 0, elapsedTime: 0, timeRemaining: null, defaultPercent: 0, defaultSpeed: 0, notCopied: 0 });
  const bars = (camera: number, local: number): Bars => ({ camera: { ...bar(camera), target: '/out' }, local: bar(local) });
  const effects = () => {
    const later: (() => void)[] = [];
    return {
      log: vi.fn(), dynaProgress: vi.fn(), copyComplete: vi.fn(),
      later: vi.fn((ms: number, run: () => void) => { expect(ms).toBe(DONE_HOLD_MS); later.push(run); }),
      runLater: () => later.forEach((r) => r()),
    };
  };
  const event = (type: number, state: number, copied: number, total: number | null, tab = 0) =>
    parseProgress({ progress_type: type, progress_state: state, copied_bytes: copied, total_bytes: total, timestamp: 2000, tab });

  it('a copy: ready, then copying with the figures, then done and gone 5 s later', () => {
    const b = bars(ProgressBar.ready, ProgressBar.none);
    const fx = effects();
    applyProgress(b, event(0, 0, 100, 400 * MIB), 'raw', fx);
    expect(b.camera).toMatchObject({ progressBar: ProgressBar.isCopying, defaultPercent: 25, defaultSpeed: 50, timeRemaining: 6, elapsedTime: 2, totalSize: 400 });
    applyProgress(b, event(0, 2, 400, 400 * MIB), 'raw-end', fx);
    expect(b.camera.progressBar).toBe(ProgressBar.copyDone);
    expect(fx.copyComplete).toHaveBeenCalledWith('/out');
    expect(fx.log).toHaveBeenCalledWith('info', '进度条完成,记录状态raw-end');
    fx.runLater();
    expect(b.camera.progressBar).toBe(ProgressBar.none);
    expect(fx.dynaProgress).toHaveBeenCalledWith(true, 0);
  });

  it('a local deletion: removed bytes against the held total', () => {
    const b = bars(ProgressBar.none, ProgressBar.isDeleting);
    b.local.totalSize = 8;
    const fx = effects();
    applyProgress(b, event(1, 0, 2 * MIB, null, 1), 'r', fx);
    expect(b.local).toMatchObject({ defaultPercent: 25, defaultSpeed: 1, timeRemaining: 6 });
    applyProgress(b, event(1, 2, 8 * MIB, null, 1), 'r', fx);
    expect(b.local.progressBar).toBe(ProgressBar.deleteDone);
    expect(b.camera.progressBar).toBe(ProgressBar.none);
    fx.runLater();
    expect(b.local.progressBar).toBe(ProgressBar.none);
    expect(fx.dynaProgress).toHaveBeenCalledWith(true, 1);
  });

  it('closing notices without figures: all done, with the last speed and time', () => {
    const b = bars(ProgressBar.none, ProgressBar.isDeleting);
    b.local.totalSize = 8;
    const fx = effects();
    applyProgress(b, event(1, 0, 4 * MIB, null, 1), 'r', fx);
    applyProgress(b, parseProgress({ progress_type: 1, copied_bytes: null, total_bytes: null, timestamp: null, progress_state: 2, tab: 1 }), 'r', fx);
    expect(b.local).toMatchObject({ progressBar: ProgressBar.deleteDone, defaultPercent: 100, timeRemaining: 0, defaultSpeed: 2, elapsedTime: 2 });
  });

  it('an interruption is logged, shows the camera tab and ends the copying bar, which goes after the hold', () => {
    for (const running of [ProgressBar.ready, ProgressBar.isCopying]) {
      const b = bars(running, ProgressBar.none);
      const fx = effects();
      applyProgress(b, event(0, 1, 10, 100), '{"x":1}', fx);
      expect(fx.log).toHaveBeenCalledWith('error', '进度条中断,记录状态{"x":1}');
      expect(fx.dynaProgress).toHaveBeenCalledWith(true, 0);
      expect(b.camera.progressBar).toBe(ProgressBar.copyInterrupted);
      // Running payloads still on their way change nothing now.
      applyProgress(b, event(0, 0, 90, 100), 'r', fx);
      expect(b.camera).toMatchObject({ progressBar: ProgressBar.copyInterrupted, defaultPercent: 0 });
      fx.runLater();
      expect(b.camera.progressBar).toBe(ProgressBar.none);
    }
  });

  it('a cancelled copy stays told as cancelled when the interruption comes; a new run starts from 0 %', () => {
    const b = bars(ProgressBar.isCopying, ProgressBar.none);
    const fx = effects();
    applyProgress(b, event(0, 0, 70, 100 * MIB), 'r', fx);
    endCopyEarly(b.camera, ProgressBar.copyCancelled, fx);
    expect(b.camera).toMatchObject({ progressBar: ProgressBar.copyCancelled, defaultPercent: 70 });
    applyProgress(b, event(0, 1, 70, 100), 'r', fx);
    expect(b.camera.progressBar).toBe(ProgressBar.copyCancelled);
    fx.runLater();
    expect(b.camera.progressBar).toBe(ProgressBar.none);
    applyProgress(b, event(0, 2, 100, 100 * MIB), 'r', fx);
    startBar(b.camera, ProgressBar.ready, 50);
    expect(b.camera).toMatchObject({ progressBar: ProgressBar.ready, totalSize: 50, defaultPercent: 0, defaultSpeed: 0, timeRemaining: null, elapsedTime: 0 });
  });

  it('a hold that ends after a new copy started leaves the new bar alone', () => {
    const b = bars(ProgressBar.isCopying, ProgressBar.none);
    const fx = effects();
    endCopyEarly(b.camera, ProgressBar.copyInterrupted, fx);
    startBar(b.camera, ProgressBar.ready, 1);
    fx.runLater();
    expect(b.camera.progressBar).toBe(ProgressBar.ready);
  });

  it('events while no bar waits for them change nothing', () => {
    const b = bars(ProgressBar.none, ProgressBar.none);
    const before = JSON.stringify(b);
    const fx = effects();
    applyProgress(b, event(0, 0, 10, 100), 'r', fx);
    applyProgress(b, event(1, 0, 10, null), 'r', fx);
    applyProgress(b, event(1, 2, 10, null), 'r', fx);
    expect(JSON.stringify(b)).toBe(before);
  });
});

describe('free space', () => {
  it.each([
    [2 * GIB, 3, false],
    [3 * GIB, 3, true],
    [3 * GIB + 1, 3, true],
    [1, 0, true],
    [0, 0, true],
  ])('%s bytes against %s GB free: refused %s', (needed, free, refused) => {
    expect(spaceRefused(needed, free)).toBe(refused);
  });
});

describe('small helpers', () => {
  it('once within 200 ms', () => {
    let at = 0;
    const run = vi.fn();
    const f = once(200, run, () => at);
    f(); at = 199; f(); at = 200; f();
    expect(run).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['/a', ['/a']], [['/a', 3, '', '/b'], ['/a', '/b']], [null, []], ['', []], [{ path: '/a' }, []],
  ])('dialog answer %j', (answer, paths) => {
    expect(chosenPaths(answer)).toEqual(paths);
  });

  it('folders already local, whatever their trailing separator', () => {
    const local = [{ path: '/d/0506_F007' }, { path: '/d/x/' }] as never;
    expect(alreadyLocal(['/d/0506_F007/', '/d/x', '/d/y'], local)).toEqual(['/d/0506_F007/', '/d/x']);
  });

  it('a second pick of the import adds to the first, each folder once', () => {
    expect(addedPaths([], ['/d/a', '/d/b'])).toEqual(['/d/a', '/d/b']);
    expect(addedPaths(['/d/a'], ['/d/b'])).toEqual(['/d/a', '/d/b']);
    expect(addedPaths(['/d/a', '/d/b'], ['/d/b/', '/d/c', '/d/c'])).toEqual(['/d/a', '/d/b', '/d/c']);
    expect(addedPaths(['/d/a'], [])).toEqual(['/d/a']);
  });
});
