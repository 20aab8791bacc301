import { describe, expect, it } from 'vitest';
import { i18n, messages, setLanguage, t } from './index';

function keys(table: object, prefix = ''): string[] {
  return Object.entries(table).flatMap(([k, v]) => (typeof v === 'object' ? keys(v, `${prefix}${k}.`) : [`${prefix}${k}`]));
}

describe('message tables', () => {
  it('both languages hold the same keys, none empty', () => {
    expect(keys(messages.CN).sort()).toEqual(keys(messages.EN).sort());
    for (const lang of ['CN', 'EN'] as const) {
      setLanguage(lang);
      for (const key of keys(messages[lang])) expect(t(key)).not.toBe('');
    }
  });

  it.each([
    ['CN', 'menu.settings', '设置'],
    ['EN', 'menu.settings', 'Settings'],
    ['EN', 'rules.invalidEmail', 'Please enter a valid email address'],
    ['CN', 'no.such.key', 'no.such.key'],
    ['EN', 'no.such.key', 'no.such.key'],
  ])('%s %s', (lang, key, text) => {
    setLanguage(lang as 'CN' | 'EN');
    expect(t(key)).toBe(text);
    expect(i18n.global.locale.value).toBe(lang);
  });
});
