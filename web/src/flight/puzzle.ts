// Mosaic job messages (`run_puzzles`): the mosaic state of one local flight.
import type { PuzzleState } from '../ipc/types';
import { PuzzleRunState } from '../ipc/types';

export const JobState = { Progress: 4, Finished: 12, Failed: 13 } as const;

export type PuzzleOutcome =
  | { kind: 'ignored' } // not JSON, as a standard error line of the job
  | { kind: 'unknown'; detail: string } // JSON of no known state: logged
  | { kind: 'progress'; progress: number }
  | { kind: 'stopped' } // "Task stopped!", output folder removed
  | { kind: 'done' } // "2D/3D generation successful!"
  | { kind: 'failed'; detail: string }; // "Failed to generate model" and why

export function readPuzzleMessage(msg: string, current: PuzzleState | undefined): PuzzleOutcome {
  let parsed: unknown;
  try {
    parsed = JSON.parse(msg);
  } catch {
    return { kind: 'ignored' };
  }
  if (typeof parsed !== 'object' || parsed === null) return { kind: 'unknown', detail: msg };
  const m = parsed as { state?: unknown; progress?: { total?: unknown }; error?: unknown; msg?: unknown };
  if (m.state === JobState.Progress) {
    const total = Number(m.progress?.total);
    if (!Number.isFinite(total)) return { kind: 'unknown', detail: msg };
    return { kind: 'progress', progress: Math.round(total * 1000) / 10 };
  }
  if (m.state === JobState.Finished) return current?.state === PuzzleRunState.Stop ? { kind: 'stopped' } : { kind: 'done' };
  if (m.state === JobState.Failed) {
    const why = [m.error, m.msg].find((v) => typeof v === 'string' && v !== '');
    return { kind: 'failed', detail: (why as string | undefined) ?? '' };
  }
  return { kind: 'unknown', detail: msg };
}

// The flight's mosaic state after the outcome.
export function nextPuzzle(current: PuzzleState, outcome: PuzzleOutcome): PuzzleState {
  switch (outcome.kind) {
    case 'progress':
      return { ...current, progress: outcome.progress };
    case 'stopped':
      return { ...current, state: PuzzleRunState.Finish, progress: 0 };
    case 'done':
      return { ...current, state: PuzzleRunState.Finish, progress: 0, mappingTask: true };
    case 'failed':
      return { ...current, state: PuzzleRunState.Error, progress: 0, mappingTask: false };
    default:
      return current;
  }
}
