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
  | { kind: 'failed'; detail: string; why?: FailureWhy }; // "Failed to generate model" and why

// Why a job failed as the back end names it: a reason word and what it names, so the page words it
// in the interface language (`detail` above is the log's text).
export interface FailureWhy {
  reason: string;
  detail: string;
  last: string; // the runtime's last output, '' when none
}

const REASONS = ['unknown_flight', 'no_output_folder', 'output_folder', 'no_down_lens', 'runtime_start', 'runtime_reported',
  'wait', 'end_unknown', 'signal', 'exit_code', 'no_output'];

export function readPuzzleMessage(msg: string, current: PuzzleState | undefined): PuzzleOutcome {
  let parsed: unknown;
  try {
    parsed = JSON.parse(msg);
  } catch {
    return { kind: 'ignored' };
  }
  if (typeof parsed !== 'object' || parsed === null) return { kind: 'unknown', detail: msg };
  const m = parsed as { state?: unknown; progress?: { total?: unknown }; error?: unknown; msg?: unknown; reason?: unknown; detail?: unknown; last?: unknown };
  if (m.state === JobState.Progress) {
    const total = Number(m.progress?.total);
    if (!Number.isFinite(total)) return { kind: 'unknown', detail: msg };
    return { kind: 'progress', progress: Math.round(total * 1000) / 10 };
  }
  if (m.state === JobState.Finished) return current?.state === PuzzleRunState.Stop ? { kind: 'stopped' } : { kind: 'done' };
  if (m.state === JobState.Failed) {
    const text = [m.error, m.msg].find((v) => typeof v === 'string' && v !== '');
    const failed: PuzzleOutcome = { kind: 'failed', detail: (text as string | undefined) ?? '' };
    if (typeof m.reason === 'string' && REASONS.includes(m.reason)) {
      failed.why = { reason: m.reason, detail: typeof m.detail === 'string' ? m.detail : '', last: typeof m.last === 'string' ? m.last : '' };
    }
    return failed;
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

// What the user is told of a failed job: the reason in the interface language when the back end
// named one, else the text it sent.
export function failureMessage(outcome: { detail: string; why?: FailureWhy }, t: (key: string, named?: Record<string, unknown>) => string): string {
  const head = t('flight.puzzleFailed');
  if (!outcome.why) return outcome.detail ? `${head}: ${outcome.detail}` : head;
  const { reason, detail, last } = outcome.why;
  const why = t(`flight.puzzleWhy.${reason}`, { detail });
  return last ? `${head}: ${why}; ${t('flight.puzzleWhy.last', { last })}` : `${head}: ${why}`;
}
