// Where a navigation may go, from the settings read afresh.
import type { Settings } from '../ipc/types';
import { hasToken } from '../store/settings';

const ACCOUNT_PATHS = new Set(['/login', '/register', '/setNewPassword']);

// true: pass; a text: the path to go to instead.
export function guardDecision(path: string, settings: Settings): true | string {
  if (settings.user_config?.skip_login === true) return true;
  if (!hasToken(settings)) return ACCOUNT_PATHS.has(path) ? true : '/login';
  return path === '/login' ? '/' : true;
}
