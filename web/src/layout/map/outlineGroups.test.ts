import { describe, expect, it } from 'vitest';
import { OUTLINES_PER_GROUP, OutlineGroups, type Outline } from './outlineGroups';

interface FakePrimitive {
  outlines: Outline[];
  ready: boolean;
}

// A primitive collection and a frame loop of the map's, with primitives that are finished by hand.
function fixture() {
  const shown = new Set<FakePrimitive>();
  const made: FakePrimitive[] = [];
  const steps: (() => boolean)[] = [];
  const groups = new OutlineGroups(
    { add: (p) => (shown.add(p), p), remove: (p) => shown.delete(p), contains: (p) => shown.has(p) },
    (outlines) => {
      const p = { outlines, ready: false };
      made.push(p);
      return p;
    },
    (step) => steps.push(step),
    () => {},
  );
  const frame = () => {
    for (const step of [...steps]) if (!step()) steps.splice(steps.indexOf(step), 1);
  };
  const finishAll = () => made.forEach((p) => (p.ready = true));
  const colours = () => [...shown].flatMap((p) => p.outlines.map((o) => o.colour)).sort();
  return { groups, shown, made, frame, finishAll, colours, steps };
}

const outline = (colour: string): Outline => ({ ring: [[116, 40], [116.01, 40], [116.01, 40.01]], colour });

describe('the flights\' outlines, in groups', () => {
  it('makes the groups one at a time: the next one once the last is finished', () => {
    const f = fixture();
    for (let i = 0; i < 2 * OUTLINES_PER_GROUP + 1; i++) f.groups.put(`f${i}`, outline(`c${i}`));
    f.groups.flush();
    f.frame();
    f.frame();
    expect(f.made.map((p) => p.outlines.length)).toEqual([OUTLINES_PER_GROUP]);
    f.made[0].ready = true;
    f.frame();
    expect(f.made.map((p) => p.outlines.length)).toEqual([OUTLINES_PER_GROUP, OUTLINES_PER_GROUP]);
    f.finishAll();
    f.frame();
    f.finishAll();
    f.frame();
    f.frame();
    expect(f.made.map((p) => p.outlines.length)).toEqual([OUTLINES_PER_GROUP, OUTLINES_PER_GROUP, 1]);
    expect(f.shown.size).toBe(3);
    expect(f.steps).toHaveLength(0);
  });

  it('a changed outline makes its own group again, and the old primitive stays until the new one is finished', () => {
    const f = fixture();
    for (let i = 0; i < 2 * OUTLINES_PER_GROUP; i++) f.groups.put(`f${i}`, outline('gold'));
    f.groups.flush();
    for (let i = 0; i < 4; i++) {
      f.finishAll();
      f.frame();
    }
    expect(f.shown.size).toBe(2);
    const before = [...f.shown];
    f.groups.put('f3', outline('red'));
    f.groups.flush();
    f.frame();
    expect(f.made).toHaveLength(3);
    expect(f.shown.size).toBe(3); // the new one beside the one it replaces, until it is finished
    expect(f.shown.has(before[0])).toBe(true);
    f.finishAll();
    f.frame();
    expect(f.shown.size).toBe(2);
    expect(f.shown.has(before[0])).toBe(false);
    expect(f.shown.has(before[1])).toBe(true);
    expect(f.colours()).toEqual([...Array(2 * OUTLINES_PER_GROUP - 1).fill('gold'), 'red'].sort());
  });

  it('a group whose flights are all gone leaves the map; the others stay', () => {
    const f = fixture();
    for (let i = 0; i < OUTLINES_PER_GROUP + 2; i++) f.groups.put(`f${i}`, outline('gold'));
    f.groups.flush();
    for (let i = 0; i < 4; i++) {
      f.finishAll();
      f.frame();
    }
    for (let i = 0; i < OUTLINES_PER_GROUP; i++) f.groups.remove(`f${i}`);
    f.groups.flush();
    for (let i = 0; i < 3; i++) {
      f.finishAll();
      f.frame();
    }
    expect(f.shown.size).toBe(1);
    expect([...f.shown][0].outlines).toHaveLength(2);
    expect(f.groups.size).toBe(2);
  });
});

describe('outlines put while flights keep arriving', () => {
  it('a full group is made at once; the one being filled waits until it is full or the arrivals end', () => {
    const f = fixture();
    for (let i = 0; i < OUTLINES_PER_GROUP + 3; i++) f.groups.put(`f${i}`, outline('gold'));
    f.groups.flush(false);
    for (let i = 0; i < 3; i++) {
      f.finishAll();
      f.frame();
    }
    expect(f.made.map((p) => p.outlines.length)).toEqual([OUTLINES_PER_GROUP]);
    f.groups.put('last', outline('gold'));
    f.groups.flush(true);
    f.finishAll();
    f.frame();
    expect(f.made.map((p) => p.outlines.length)).toEqual([OUTLINES_PER_GROUP, 4]);
  });
});
