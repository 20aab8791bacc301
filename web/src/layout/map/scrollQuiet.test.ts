import { describe, expect, it } from 'vitest';
import { QUIET_FRAMES, ScrollQuiet } from './scrollQuiet';

// Frames answered in turn, with a scroll event before the frames listed in `scrollBefore`.
function frames(count: number, scrollBefore: number[]): boolean[] {
  const page = new EventTarget();
  const quiet = new ScrollQuiet(page);
  return Array.from({ length: count }, (_, i) => {
    if (scrollBefore.includes(i)) page.dispatchEvent(new Event('scroll'));
    return quiet.frame();
  });
}

describe('the map\'s frames while the page scrolls', () => {
  it.each([
    ['a page never scrolled draws every frame', 3, [], [true, true, true]],
    ['a scroll holds its frame and the next ones until they have been quiet', QUIET_FRAMES + 2, [1],
      [true, ...Array(QUIET_FRAMES).fill(false), true]],
    ['scrolling in every frame holds them all', 20, Array.from({ length: 20 }, (_, i) => i), Array(20).fill(false)],
    ['a scroll while held starts the count again', QUIET_FRAMES + 4, [0, 3],
      [...Array(3 + QUIET_FRAMES).fill(false), true]],
  ])('%s', (_, count, scrollBefore, expected) => {
    expect(frames(count as number, scrollBefore as number[])).toEqual(expected);
  });

  it('once destroyed it no longer hears the page', () => {
    const page = new EventTarget();
    const quiet = new ScrollQuiet(page);
    quiet.destroy();
    page.dispatchEvent(new Event('scroll'));
    expect(quiet.frame()).toBe(true);
  });
});
