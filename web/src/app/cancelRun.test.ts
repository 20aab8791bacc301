import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPinia, setActivePinia } from 'pinia';
import { ProgressBar } from '../ipc/types';
import { useMainStore } from '../store/main';
import { DONE_HOLD_MS } from '../flight/progressState';

// The back end as the cancel meets it: get_interrupt_flag answers only once the copy has stopped,
// which a copy waiting on ExifTool or on a pulled disk may take long to do.
const backEnd = vi.hoisted(() => ({
  stop: null as null | ((v: boolean) => void),
  calls: [] as string[],
}));
vi.mock('../ipc/commands', () => ({
  commands: {
    cancelCopy: async () => { backEnd.calls.push('cancel_copy'); return ['1-0501_F012-9']; },
    getInterruptFlag: () => { backEnd.calls.push('get_interrupt_flag'); return new Promise<boolean>((r) => { backEnd.stop = r; }); },
    deleteLocalFlight: async () => { backEnd.calls.push('delete_local_flight'); },
    deleteCopyingPhotos: async () => { backEnd.calls.push('delete_copying_photos'); },
  },
}));
vi.mock('./session', () => ({ log: vi.fn() }));
vi.mock('./flightEvents', () => ({ dynaProgress: vi.fn() }));

const { cancelCopy } = await import('./cancelRun');

describe('cancelling a copy from the panel', () => {
  beforeEach(() => {
    setActivePinia(createPinia());
    backEnd.stop = null;
    backEnd.calls = [];
    vi.useFakeTimers();
  });
  afterEach(() => vi.useRealTimers());

  it('the bar says cancelled as soon as the back end took the request, not when the copy has stopped', async () => {
    const bar = useMainStore().flightStatus.camera;
    bar.progressBar = ProgressBar.isCopying;
    bar.defaultPercent = 70;
    const { cleanup } = await cancelCopy();
    expect(bar.progressBar).toBe(ProgressBar.copyCancelled);
    // The copy has not stopped yet; the panel goes after its hold all the same.
    expect(backEnd.calls).toEqual(['cancel_copy', 'get_interrupt_flag']);
    await vi.advanceTimersByTimeAsync(DONE_HOLD_MS);
    expect(bar.progressBar).toBe(ProgressBar.none);
    backEnd.stop?.(true);
    await cleanup;
    expect(backEnd.calls).toEqual(['cancel_copy', 'get_interrupt_flag', 'delete_local_flight', 'delete_copying_photos']);
    expect(bar.progressBar).toBe(ProgressBar.none);
  });
});
