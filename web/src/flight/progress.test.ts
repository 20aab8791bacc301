import { describe, expect, it } from 'vitest';
import { durationParts, MIB, parseProgress, progressFigures } from './progress';

const copy = (copied: number, totalBytes: number | null, timestamp: number) =>
  parseProgress({ progress_type: 0, copied_bytes: copied, total_bytes: totalBytes, timestamp, progress_state: 0, tab: 0 });
const deletion = (bytes: number, timestamp: number) =>
  parseProgress({ progress_type: 1, copied_bytes: bytes, total_bytes: null, timestamp, progress_state: 0, tab: 1 });

describe('progress figures', () => {
  it.each([
    // copied MiB, total bytes, ms -> percent, MB/s, remaining s, elapsed s
    ['a quarter after 5 s', copy(250, 1000 * MIB, 5000), 0, { percent: 25, speed: 50, remaining: 15, elapsed: 5 }],
    ['percent floored', copy(1, 3 * MIB, 1000), 0, { percent: 33, speed: 1, remaining: 2, elapsed: 1 }],
    ['below 1 MB/s: speed 0, remaining unknown', copy(0.5, 10 * MIB, 1000), 0, { percent: 5, speed: 0, remaining: null }],
    ['timestamp 0: speed 0', copy(0, 10 * MIB, 0), 0, { percent: 0, speed: 0, remaining: null, elapsed: 0 }],
    ['total 0: 0 %', copy(5, 0, 1000), 0, { percent: 0, speed: 5, remaining: 0 }],
    ['copied past the total: 100 %, 0 s left', copy(12, 10 * MIB, 1000), 0, { percent: 100, remaining: 0 }],
    ['deletion: bytes against the held total', deletion(512 * MIB, 2000), 1024, { totalMb: 1024, copiedMb: 512, percent: 50, speed: 256, remaining: 2 }],
    ['copy without a total: the held total', copy(10, null, 1000), 40, { totalMb: 40, percent: 25 }],
  ])('%s', (_name, event, held, expected) => {
    expect(progressFigures(event, held)).toMatchObject(expected);
  });

  it.each([
    [-1, null, 0],
    [0, null, 0],
    [59, null, 59],
    [59.9, null, 59],
    [60, 1, 0],
    [3599, 59, 59],
    [3600, 60, 0],
    [Number.NaN, null, 0],
  ])('%s s', (seconds, minutes, rest) => {
    expect(durationParts(seconds)).toEqual({ minutes, seconds: rest });
  });
});

describe('progress payloads of the wrong shape are refused', () => {
  const good = { progress_type: 0, copied_bytes: 1, total_bytes: 2, timestamp: 3, progress_state: 0, tab: 0 };
  it.each([
    ['null', null],
    ['text', 'progress'],
    ['a list', [good]],
    ['copied_bytes text', { ...good, copied_bytes: '12' }],
    ['copied_bytes negative', { ...good, copied_bytes: -1 }],
    ['timestamp text', { ...good, timestamp: '3' }],
    ['total_bytes negative', { ...good, total_bytes: -2 }],
    ['total_bytes text', { ...good, total_bytes: 'all' }],
    ['unknown state', { ...good, progress_state: 7 }],
    ['unknown type', { ...good, progress_type: 2 }],
    ['type as text', { ...good, progress_type: '0' }],
  ])('%s', (_name, payload) => {
    expect(() => parseProgress(payload)).toThrow(/progress/);
  });

  it('a closing notice without figures is taken and gives none', () => {
    const e = parseProgress({ progress_type: 1, copied_bytes: null, total_bytes: null, timestamp: null, progress_state: 2, tab: 1 });
    expect(e).toMatchObject({ copiedBytes: null, timestampMs: null, state: 2 });
    expect(progressFigures(e, 10)).toBeNull();
  });

  it('a deletion without a total, and without a tab, is taken', () => {
    expect(parseProgress({ ...good, progress_type: 1, total_bytes: null, tab: undefined })).toMatchObject({ totalBytes: null, tab: null });
  });
});
