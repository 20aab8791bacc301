import { describe, expect, it } from 'vitest';
import { guardDecision } from './guard';
import { normalizeSettings } from '../store/settings';

const noAccount = normalizeSettings({});
const skipped = normalizeSettings({ user_config: { language: 'CN', theme: 'Dark', skip_login: true } });
const loggedIn = normalizeSettings({ user_config: { language: 'CN', theme: 'Dark', skip_login: false, user_info: { token: 'abc' } } });
const recordWithoutToken = normalizeSettings({ user_config: { language: 'CN', theme: 'Dark', user_info: { phone: '138' } } });
const emptyToken = normalizeSettings({ user_config: { language: 'CN', theme: 'Dark', user_info: { token: '' } } });

describe('route guard', () => {
  it.each([
    ['no account, /section', noAccount, '/section', '/login'],
    ['no account, /', noAccount, '/', '/login'],
    ['no account, /login', noAccount, '/login', true],
    ['no account, /register', noAccount, '/register', true],
    ['no account, /setNewPassword', noAccount, '/setNewPassword', true],
    ['skip login, /section', skipped, '/section', true],
    ['skip login, /login', skipped, '/login', true],
    ['token, /login', loggedIn, '/login', '/'],
    ['token, /section', loggedIn, '/section', true],
    ['token, /register', loggedIn, '/register', true],
    ['record without token', recordWithoutToken, '/section', '/login'],
    ['empty token', emptyToken, '/copy', '/login'],
  ])('%s', (_name, settings, path, expected) => {
    expect(guardDecision(path, settings)).toBe(expected);
  });
});
