// Program settings as the front end uses them: defaults until the back end answers, and the user
// configuration made when the answer has none.
import type { LanguageCode, Settings, ThemeName, UserConfig } from '../ipc/types';

export const PRODUCT_NAME_CN = '诺瓦航测数据管家';
export const PRODUCT_NAME_EN = 'NORVA AerialSurvey Studio';

const SHOW_FLAGS = [
  'show_wayline', 'show_scale_tools', 'show_arrange', 'show_calculator', 'show_metadata',
  'show_convert_opt', 'show_setup_engine', 'show_mark_parser', 'show_contact', 'show_feedback',
  'show_help', 'show_about',
] as const;

export function defaultSettings(): Settings {
  const flags = Object.fromEntries(SHOW_FLAGS.map((k) => [k, false])) as Record<(typeof SHOW_FLAGS)[number], boolean>;
  return {
    software: 0,
    language: 'CN',
    theme: 'Dark',
    user_config: { language: 'CN', theme: 'Dark', skip_login: false },
    create_mrk: false,
    oem: false,
    oem_name_cn: PRODUCT_NAME_CN,
    oem_name_en: PRODUCT_NAME_EN,
    ...flags,
  };
}

const isLanguage = (v: unknown): v is LanguageCode => v === 'CN' || v === 'EN';
const isTheme = (v: unknown): v is ThemeName => v === 'Dark' || v === 'Light';

// The settings answer over the defaults. Members of the wrong kind keep the default; a missing
// user configuration is made of the answer's language and theme.
export function normalizeSettings(answer: unknown): Settings {
  const out = defaultSettings();
  if (typeof answer !== 'object' || answer === null || Array.isArray(answer)) return out;
  const a = answer as Record<string, unknown>;
  for (const [key, value] of Object.entries(a)) {
    if (key === 'user_config') continue;
    const fallback = (out as Record<string, unknown>)[key];
    if (fallback === undefined || typeof value === typeof fallback) (out as Record<string, unknown>)[key] = value;
  }
  if (!isLanguage(out.language)) out.language = 'CN';
  if (!isTheme(out.theme)) out.theme = 'Dark';
  const uc = a.user_config;
  if (typeof uc === 'object' && uc !== null && !Array.isArray(uc)) {
    const given = uc as Record<string, unknown>;
    out.user_config = {
      ...given,
      language: isLanguage(given.language) ? given.language : out.language,
      theme: isTheme(given.theme) ? given.theme : out.theme,
      skip_login: given.skip_login === true,
    } as UserConfig;
  } else {
    out.user_config = { language: out.language, theme: out.theme, skip_login: false };
  }
  return out;
}

// The interface language: the user configuration's, else the program's.
export function interfaceLanguage(settings: Settings): LanguageCode {
  return isLanguage(settings.user_config?.language) ? settings.user_config.language : settings.language;
}

export function hasToken(settings: Settings): boolean {
  const info = settings.user_config?.user_info;
  return typeof info?.token === 'string' && info.token.length > 0;
}
