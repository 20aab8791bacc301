import { describe, expect, it, vi } from 'vitest';
import { BACK_END_EVENTS, dispatchEvent, type ListenerDeps, type ListenerState } from './listeners';
import { ColourCycle } from '../flight/normalize';

function state(): ListenerState {
  return {
    activeTabKey: 1,
    cameraFlightList: [],
    localFlightList: [],
    abnormalFlightList: [],
    usbFileList: [],
    norvaInfo: null,
    flightStatus: { camera: { connected: true, progressBar: 0 } },
    copyFailedIds: [],
    copyLastingFailures: [],
  };
}

function deps(over: Partial<ListenerDeps> = {}) {
  const d = {
    log: vi.fn(), message: vi.fn(), notify: vi.fn(), warn: vi.fn(), routePath: () => '/section', colours: new ColourCycle(),
    defaultCameraMode: () => 3, goToSection: vi.fn(), reloadSettings: vi.fn(), abortDownload: vi.fn(),
    forgetCamera: vi.fn(), copyRunning: () => false, copyInterrupted: vi.fn(), copyEndedWithFailures: vi.fn(), drawFlight: vi.fn(), onProgress: vi.fn(), onPuzzle: vi.fn(),
    onValueUpdated: vi.fn(), onCreatedFlight: vi.fn(), t: (k: string) => k, ...over,
  };
  return d;
}

const HOSTILE: unknown[] = [null, undefined, 0, -1, NaN, 'text', '', true, [], [null], {}, { x: 1 }, [1, 2, 3, 4, 5], { length: 4 }];

// Indices of HOSTILE that each listener must accept; every other shape is refused (logged, shown,
// state untouched).
const ALL = HOSTILE.map((_, i) => i);
const ACCEPTED: Record<string, number[]> = {
  handleLogin: ALL, // no payload is read
  handleUsb: [7], // true
  handleDrives: [],
  handleGPSInfo: [10, 11, 13], // any object
  readFlightFiles: [],
  progress: [],
  getInterrupt: [8], // []
  addLocalFlightByJson: [8],
  created_flight_success: [7],
  copy_finished_with_failures: [],
  copy_target_full: [],
  copy_interrupted_with_failures: [],
  run_puzzles: [],
  'value-updated': [],
};

describe('hostile event payloads', () => {
  it('every back-end event has a table row', () => {
    expect(Object.keys(ACCEPTED).sort()).toEqual([...BACK_END_EVENTS].sort());
  });

  const cases = BACK_END_EVENTS.flatMap((event) => HOSTILE.map((payload, i) => [event, i, payload] as const));
  it.each(cases)("%s with hostile payload #%i", (event, i, payload) => {
    const s = state();
    const before = JSON.stringify(s);
    const d = deps();
    const handled = dispatchEvent(event, s, payload, d);
    if (ACCEPTED[event].includes(i)) {
      expect(handled).toBe(true);
      return;
    }
    expect(handled).toBe(false);
    expect(d.log).toHaveBeenCalledWith('error', expect.any(String));
    expect(d.message).toHaveBeenCalledWith('error', expect.any(String));
    expect(JSON.stringify(s)).toBe(before);
  });

  it.each([
    ['handleDrives without drive', 'handleDrives', { name: 'GPS' }],
    ['progress with text numbers', 'progress', { progress_type: '1', copied_bytes: 1 }],
    ['run_puzzles without id', 'run_puzzles', { msg: '{}' }],
    ['value-updated percent not a number', 'value-updated', ['abc', 1, 2, 3]],
    ['value-updated infinite rate', 'value-updated', [1, 1, 2, Infinity]],
    ['getInterrupt with a non-record entry', 'getInterrupt', [{ id: 'a' }, 3]],
    ['readFlightFiles path without digits', 'readFlightFiles', [[{ camera: 0, path: '/media/GPS', size: 1 }], [], []]],
  ])('refused: %s', (_name, event, payload) => {
    const d = deps();
    expect(dispatchEvent(event, state(), payload, d)).toBe(false);
    expect(d.log).toHaveBeenCalledOnce();
  });
});

describe('event responses', () => {
  it('handleUsb true on /section selects the Camera tab', () => {
    const s = state();
    s.flightStatus.camera.connected = false;
    dispatchEvent('handleUsb', s, true, deps());
    expect(s.flightStatus.camera.connected).toBe(true);
    expect(s.activeTabKey).toBe(0);
  });

  it('handleUsb true elsewhere keeps the tab', () => {
    const s = state();
    dispatchEvent('handleUsb', s, true, deps({ routePath: () => '/arrange' }));
    expect(s.activeTabKey).toBe(1);
  });

  it('handleUsb false clears the camera, interrupts a copy and aborts a download', () => {
    const s = state();
    s.cameraFlightList = [{ id: 'x' } as never];
    s.usbFileList = [{ name: 'GPS', drive: '/g', total: 1, free: 1 }];
    s.flightStatus.camera.progressBar = 2;
    const d = deps({ copyRunning: () => true });
    dispatchEvent('handleUsb', s, false, d);
    expect(s).toMatchObject({ cameraFlightList: [], usbFileList: [], norvaInfo: null });
    expect(s.flightStatus.camera.connected).toBe(false);
    expect(d.copyInterrupted).toHaveBeenCalled();
    expect(d.notify).toHaveBeenCalledWith('notice.cameraError', 'notice.cameraLost');
    expect(d.abortDownload).toHaveBeenCalled();
  });

  it('handleDrives keeps the disk order', () => {
    const s = state();
    for (const name of ['3下视', 'GPS', '1前视']) dispatchEvent('handleDrives', s, { name, drive: `/${name}`, total: 1, free: 1 }, deps());
    expect(s.usbFileList.map((d) => d.name)).toEqual(['GPS', '1前视', '3下视']);
  });

  it('readFlightFiles while disconnected empties the camera list', () => {
    const s = state();
    s.flightStatus.camera.connected = false;
    s.cameraFlightList = [{ id: 'x' } as never];
    expect(dispatchEvent('readFlightFiles', s, [[{ camera: 0, path: '/F1', size: 1 }], [], []], deps())).toBe(true);
    expect(s.cameraFlightList).toEqual([]);
  });

  it('readFlightFiles builds, draws and sorts camera flights', () => {
    const s = state();
    const d = deps();
    dispatchEvent('readFlightFiles', s, [[{ camera: 0, path: '/c/F3', size: 1 }], [], []], d);
    dispatchEvent('readFlightFiles', s, [[{ camera: 0, path: '/c/F12', size: 1 }], [], []], d);
    expect(s.cameraFlightList.map((f) => f.label)).toEqual(['0101_F012', '0101_F003']);
    expect(d.drawFlight).toHaveBeenCalledTimes(2);
  });

  it('addLocalFlightByJson puts normalised flights first and notifies', () => {
    const s = state();
    s.localFlightList = [{ id: 'old' } as never];
    const d = deps();
    dispatchEvent('addLocalFlightByJson', s, [{ id: 'new', posRecord: [] }], d);
    expect(s.localFlightList.map((f) => f.id)).toEqual(['new', 'old']);
    expect(s.localFlightList[0]).toMatchObject({ area: 0, show: true, isActive: false });
    expect(d.notify).toHaveBeenCalledWith('notice.complete', 'notice.importOk');
  });

  it('a flight listed locally leaves the flights offered for continuing', () => {
    const s = state();
    s.abnormalFlightList = [{ id: 'done' } as never, { id: 'other' } as never];
    dispatchEvent('addLocalFlightByJson', s, [{ id: 'done', posRecord: [] }], deps());
    expect(s.abnormalFlightList.map((f) => f.id)).toEqual(['other']);
  });

  it.each([
    ['four numbers from the back end', [12.5, 1, 8, 100]],
    ['percentage text from the page', ['12.50', 1, 8, 100]],
  ])('value-updated accepts %s', (_name, payload) => {
    const d = deps();
    expect(dispatchEvent('value-updated', state(), payload, d)).toBe(true);
    expect(d.onValueUpdated).toHaveBeenCalledWith(payload);
  });
});
