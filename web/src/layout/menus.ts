// The menus of the main window: which entries show, from the settings and the account.
import type { Settings } from '../ipc/types';
import { hasToken } from '../store/settings';

export interface MenuEntry {
  key: string;
  label?: string; // fixed label (language names); else the message key menu.<key>
  children?: MenuEntry[];
}

export interface Menu {
  key: string;
  entries: MenuEntry[];
}

const TOOL_FLAGS: [string, keyof Settings][] = [
  ['scaleTools', 'show_scale_tools'], ['flightArrange', 'show_arrange'], ['surveyCalculator', 'show_calculator'],
  ['photoMetadata', 'show_metadata'], ['convertOpt', 'show_convert_opt'], ['setupCCEngine', 'show_setup_engine'],
  ['markParser', 'show_mark_parser'],
];
const HELP_FLAGS: [string, keyof Settings][] = [
  ['contactUs', 'show_contact'], ['feedback', 'show_feedback'], ['tutorial', 'show_help'], ['about', 'show_about'],
];

export function buildMenus(s: Settings): Menu[] {
  const menus: Menu[] = [
    { key: 'management', entries: [{ key: 'cameraInfo' }, { key: 'upgradeFirmware' }] },
    { key: 'tools', entries: TOOL_FLAGS.filter(([, flag]) => s[flag] === true).map(([key]) => ({ key })) },
    {
      key: 'settings',
      entries: [
        { key: 'language', children: [{ key: 'CN', label: '简体中文' }, { key: 'EN', label: 'English' }] },
        { key: 'theme', children: [{ key: 'Light' }, { key: 'Dark' }] },
      ],
    },
  ];
  const help = HELP_FLAGS.filter(([, flag]) => s[flag] === true).map(([key]) => ({ key }));
  if (!s.oem && help.length > 0) menus.push({ key: 'help', entries: help });
  const skip = s.user_config?.skip_login === true;
  if (hasToken(s) || skip) {
    const entries: MenuEntry[] = [{ key: 'username' }];
    if (!skip) entries.push({ key: 'logout' });
    menus.push({ key: 'user', entries });
  }
  return menus;
}

// The account entry's text: the phone number, else the e-mail address, else "login".
export function accountLabel(s: Settings): string | null {
  if (!hasToken(s)) return null;
  const info = s.user_config.user_info ?? {};
  return (info.phone as string) || (info.email as string) || null;
}
