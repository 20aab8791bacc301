import { describe, expect, it } from 'vitest';
import { freeFlightName, resolveClashes } from './clash';

describe('names of copied flights beside existing folders', () => {
  it.each([
    ['free name stays', 'A', [], 'A'],
    ['A beside A', 'A', ['A'], 'A(1)'],
    ['A beside A, A(1)', 'A', ['A', 'A(1)'], 'A(2)'],
    // Three names contain A: A(3) is taken, so is A(4); the first free one.
    ['A beside A, A(3), A(4)', 'A', ['A', 'A(3)', 'A(4)'], 'A(5)'],
    ['A beside A and AB: AB counts', 'A', ['A', 'AB'], 'A(2)'],
    ['AB beside A: no clash', 'AB', ['A'], 'AB'],
    ['AB beside A and AB: A does not count', 'AB', ['A', 'AB'], 'AB(1)'],
    ['names with quotes', 'a"b', ['a"b'], 'a"b(1)'],
  ])('%s', (_name, label, existing, expected) => {
    expect(freeFlightName(label, existing)).toBe(expected);
  });

  it('lists the clashing labels; an earlier new name counts as taken for a later pick', () => {
    const { clashing, names } = resolveClashes(['0506_F007', '0506_F007(1)', '0506_F012'], ['0506_F007']);
    expect(clashing).toEqual(['0506_F007']);
    expect(names.get('0506_F007')).toBe('0506_F007(1)');
    expect(names.get('0506_F007(1)')).not.toBe('0506_F007(1)');
    expect(names.get('0506_F012')).toBe('0506_F012');
  });
});
