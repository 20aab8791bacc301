import { describe, expect, it } from 'vitest';
import { compareVersions, shouldOfferUpdate } from './version';

describe('compareVersions', () => {
  it.each([
    ['5.5.1', '5.5.1', 0],
    ['5.5.2', '5.5.1', 1],
    ['5.10.0', '5.9.9', 1],
    ['5.5', '5.5.0', 0],
    ['5.5.0.1', '5.5', 1],
    ['4.99', '5', -1],
    ['v6.0.0', '5.5.1', 1],
    ['6.x', '6.0', 0],
  ])('%s vs %s', (a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
  });
});

describe('shouldOfferUpdate', () => {
  it.each([
    ['newer, nothing ignored', '5.6.0', '5.5.1', undefined, true],
    ['same version', '5.5.1', '5.5.1', undefined, false],
    ['older version', '5.4.0', '5.5.1', undefined, false],
    ['none offered', '', '5.5.1', undefined, false],
    ['the ignored version', '5.6.0', '5.5.1', '5.6.0', false],
    // The ignored version is the offered one: a later release is offered again.
    ['a release after the ignored one', '5.7.0', '5.5.1', '5.6.0', true],
    ['ignored text equal to the running version hides nothing newer', '5.6.0', '5.5.1', '5.5.1', true],
  ])('%s', (_name, offered, current, ignored, expected) => {
    expect(shouldOfferUpdate(offered, current, ignored)).toBe(expected);
  });
});
