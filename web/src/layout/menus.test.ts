import { describe, expect, it } from 'vitest';
import { accountLabel, buildMenus } from './menus';
import { normalizeSettings } from '../store/settings';

const keys = (settings: object) => buildMenus(normalizeSettings(settings)).map((m) => `${m.key}:${m.entries.map((e) => e.key).join(',')}`);
const uc = (extra: object) => ({ user_config: { language: 'CN', theme: 'Dark', ...extra } });

describe('menus', () => {
  it.each([
    ['defaults: no tools, no help, no user', {}, ['management:cameraInfo,upgradeFirmware', 'tools:', 'settings:language,theme']],
    ['tool flags pick entries', { show_arrange: true, show_mark_parser: true },
      ['management:cameraInfo,upgradeFirmware', 'tools:flightArrange,markParser', 'settings:language,theme']],
    ['help entries by flag', { show_about: true, show_help: true },
      ['management:cameraInfo,upgradeFirmware', 'tools:', 'settings:language,theme', 'help:tutorial,about']],
    ['oem drops help', { oem: true, show_about: true },
      ['management:cameraInfo,upgradeFirmware', 'tools:', 'settings:language,theme']],
    ['skip login: account entry, no log-out', uc({ skip_login: true }),
      ['management:cameraInfo,upgradeFirmware', 'tools:', 'settings:language,theme', 'user:username']],
    ['token: account and log-out', uc({ user_info: { token: 't', phone: '138' } }),
      ['management:cameraInfo,upgradeFirmware', 'tools:', 'settings:language,theme', 'user:username,logout']],
  ])('%s', (_name, settings, expected) => {
    expect(keys(settings)).toEqual(expected);
  });

  it.each([
    [{ token: 't', phone: '13800000000', email: 'a@b.cn' }, '13800000000'],
    [{ token: 't', phone: '', email: 'a@b.cn' }, 'a@b.cn'],
    [{ phone: '138' }, null],
  ])('account label %#', (info, label) => {
    expect(accountLabel(normalizeSettings(uc({ user_info: info })))).toBe(label);
  });
});
