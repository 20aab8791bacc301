// Mosaic job controls of a local flight.
import { commands } from '../../ipc/commands';
import { emit, errorText } from '../../ipc/bridge';
import type { FlightRecord } from '../../ipc/types';
import { PuzzleRunState } from '../../ipc/types';
import { useMainStore } from '../../store/main';
import { log } from '../../app/session';
import { removePuzzleOutput } from '../../app/flightEvents';

function loginNeeded(): boolean {
  const store = useMainStore();
  if (store.settings.user_config?.skip_login !== true) return false;
  void emit('limitDialog');
  return true;
}

export async function generatePuzzle(flight: FlightRecord): Promise<void> {
  if (!flight.puzzle || loginNeeded()) return;
  const store = useMainStore();
  flight.puzzle = { ...flight.puzzle, state: PuzzleRunState.Running, progress: 0 };
  store.puzzleRunning = true;
  try {
    await commands.generatePuzzles(flight.id);
  } catch (e) {
    log('error', '生成拼图失败：' + errorText(e));
    flight.puzzle = { ...flight.puzzle, state: PuzzleRunState.Error };
  }
}

export async function stopPuzzle(flight: FlightRecord): Promise<void> {
  if (!flight.puzzle) return;
  flight.puzzle = { ...flight.puzzle, state: PuzzleRunState.Stop };
  try {
    await commands.interruptPuzzleProcess(flight.id);
  } catch (e) {
    log('error', '停止拼图失败：' + errorText(e));
  }
}

export async function clearPuzzle(flight: FlightRecord): Promise<void> {
  if (!flight.puzzle) return;
  if (!(await removePuzzleOutput(flight, log))) return;
  flight.puzzle = { ...flight.puzzle, state: PuzzleRunState.Ready, progress: 0, mappingTask: false };
}
