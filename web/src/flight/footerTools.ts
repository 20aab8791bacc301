// The `handleDynaProgress` event: a copy or deletion takes its tab's footer tools (the buttons that
// start another one) off screen while it runs, and its end puts them back.
import { TabKind } from '../ipc/types';

export interface FooterTools {
  camera: { showFooterTools: boolean };
  local: { showFooterTools: boolean };
}

// Applies a payload {show, TabType?}: the named tab, or both without one. Answers what is wrong
// with a payload of another shape (nothing changes then), else null.
export function applyDynaProgress(tools: FooterTools, payload: unknown): string | null {
  if (typeof payload !== 'object' || payload === null || typeof (payload as { show?: unknown }).show !== 'boolean') {
    return 'handleDynaProgress: the payload has no show flag';
  }
  const { show, TabType: tab } = payload as { show: boolean; TabType?: unknown };
  if (tab === undefined || tab === null) {
    tools.camera.showFooterTools = show;
    tools.local.showFooterTools = show;
    return null;
  }
  if (tab === TabKind.Camera) tools.camera.showFooterTools = show;
  else if (tab === TabKind.Local) tools.local.showFooterTools = show;
  else return 'handleDynaProgress: unknown tab ' + JSON.stringify(tab);
  return null;
}
