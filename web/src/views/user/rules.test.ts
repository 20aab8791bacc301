import { describe, expect, it } from 'vitest';
import { identifierChannel, identifierKind, newPasswordProblem, passwordProblem, repeatProblem } from './rules';

describe('login identifier', () => {
  it.each([
    ['13812345678', 'phone'],
    ['+8613812345678', 'phone'],
    ['12345', 'phone'], // 1 to 20 characters count as a phone number
    ['a'.repeat(20), 'phone'],
    ['someone.long@example.com', 'email'],
    ['first+tag@mail.example.org', 'email'],
    ['a'.repeat(21), 'invalid'],
    ['not-an-address-but-long', 'invalid'],
    ['', 'invalid'],
  ])('%s is %s', (text, kind) => {
    expect(identifierKind(text)).toBe(kind);
  });

  it.each([
    ['13812345678', 0],
    ['someone.long@example.com', 1],
    ['a'.repeat(21), 0], // an invalid identifier is refused before any code is asked for
  ])('%s is sent on channel %s', (text, channel) => {
    expect(identifierChannel(text)).toBe(channel);
  });
});

describe('password rules', () => {
  it.each([
    ['1234567', 'rules.passwordLength'],
    ['12345678', null],
    ['x'.repeat(20), null],
    ['x'.repeat(21), 'rules.passwordLength'],
  ])('%s', (password, problem) => {
    expect(passwordProblem(password)).toBe(problem);
  });

  it.each([
    ['abcdefgh', 'abcdefgh', null],
    ['abcdefgh', 'abcdefgH', 'rules.passwordMismatch'],
  ])('repeat %s / %s', (a, b, problem) => {
    expect(repeatProblem(a, b)).toBe(problem);
  });

  // The first failed rule is the one shown: identifier, then length, then the repeat.
  it.each([
    ['a'.repeat(21), 'short', 'other', 'rules.invalidEmail'],
    ['13812345678', 'short', 'other', 'rules.passwordLength'],
    ['13812345678', 'abcdefgh', 'abcdefgH', 'rules.passwordMismatch'],
    ['someone.long@example.com', 'abcdefgh', 'abcdefgh', null],
  ])('new password for %s: %s / %s', (account, password, again, problem) => {
    expect(newPasswordProblem(account, password, again)).toBe(problem);
  });
});
