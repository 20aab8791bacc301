import { describe, expect, it } from 'vitest';
import { defaultSettings, interfaceLanguage, normalizeSettings } from './settings';

describe('settings defaults', () => {
  it('start dark, Chinese, logged out, every display flag off', () => {
    const s = defaultSettings();
    expect(s).toMatchObject({
      software: 0, language: 'CN', theme: 'Dark', create_mrk: false, oem: false,
      oem_name_en: 'NORVA AerialSurvey Studio',
      user_config: { language: 'CN', theme: 'Dark', skip_login: false },
    });
    const flags = Object.entries(s).filter(([k]) => k.startsWith('show_'));
    expect(flags.length).toBe(12);
    expect(flags.every(([, v]) => v === false)).toBe(true);
  });
});

describe('the settings answer', () => {
  it.each([
    ['no user configuration: made of language and theme', { language: 'EN', theme: 'Light' },
      { language: 'EN', theme: 'Light', skip_login: false }],
    ['user configuration kept whole', { language: 'CN', user_config: { language: 'EN', theme: 'Light', skip_login: true, user_info: { token: 't' }, extra: 1 } },
      { language: 'EN', theme: 'Light', skip_login: true, user_info: { token: 't' }, extra: 1 }],
    ['user configuration with bad members', { language: 'EN', theme: 'Dark', user_config: { language: 'FR', theme: 7, skip_login: 'yes' } },
      { language: 'EN', theme: 'Dark', skip_login: false }],
    ['not an object', 'settings', { language: 'CN', theme: 'Dark', skip_login: false }],
    ['null', null, { language: 'CN', theme: 'Dark', skip_login: false }],
    ['a list', [1, 2], { language: 'CN', theme: 'Dark', skip_login: false }],
    ['user configuration a list', { user_config: [] }, { language: 'CN', theme: 'Dark', skip_login: false }],
  ])('%s', (_name, answer, userConfig) => {
    expect(normalizeSettings(answer).user_config).toEqual(userConfig);
  });

  it('members of the wrong kind keep their defaults; unknown members pass through', () => {
    const s = normalizeSettings({ show_wayline: 'true', oem: true, software: 2, language: 'XX', newThing: [1] });
    expect(s.show_wayline).toBe(false);
    expect(s.oem).toBe(true);
    expect(s.software).toBe(2);
    expect(s.language).toBe('CN');
    expect(s.newThing).toEqual([1]);
  });

  it('the interface language is the user configuration\'s', () => {
    expect(interfaceLanguage(normalizeSettings({ language: 'CN', user_config: { language: 'EN', theme: 'Dark' } }))).toBe('EN');
  });
});
