import { describe, expect, it } from 'vitest';
import { applyDynaProgress } from './footerTools';

const tools = (camera: boolean, local: boolean) => ({ camera: { showFooterTools: camera }, local: { showFooterTools: local } });

describe('footer tools on handleDynaProgress', () => {
  it.each([
    ['a copy starts: camera tools go', tools(true, true), { show: false, TabType: 0 }, [false, true]],
    ['its end brings them back', tools(false, true), { show: true, TabType: 0 }, [true, true]],
    ['a local deletion', tools(true, true), { show: false, TabType: 1 }, [true, false]],
    ['no tab: both', tools(false, false), { show: true }, [true, true]],
    ['no tab, null: both', tools(true, true), { show: false, TabType: null }, [false, false]],
  ])('%s', (_name, state, payload, [camera, local]) => {
    expect(applyDynaProgress(state, payload)).toBeNull();
    expect([state.camera.showFooterTools, state.local.showFooterTools]).toEqual([camera, local]);
  });

  it.each([
    ['null', null],
    ['text', 'show'],
    ['show as text', { show: 'true', TabType: 0 }],
    ['an unknown tab', { show: true, TabType: 3 }],
    ['a tab as text', { show: true, TabType: '0' }],
  ])('%s is reported and changes nothing', (_name, payload) => {
    const state = tools(false, false);
    expect(applyDynaProgress(state, payload)).toMatch(/^handleDynaProgress: /);
    expect(state).toEqual(tools(false, false));
  });
});
