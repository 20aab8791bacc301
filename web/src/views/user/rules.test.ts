import { describe, expect, it } from 'vitest';
import { identifierKind, passwordProblem, repeatProblem } from './rules';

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
});
