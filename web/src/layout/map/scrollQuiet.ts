// The main map draws only in frames in which the page is not being scrolled. A globe frame under
// a software GL costs tens of milliseconds; drawn in the same frame as a side list's scroll step
// it makes the list stutter. Scroll events come once a frame while anything scrolls, so a frame is
// quiet once QUIET_FRAMES frames have gone by without one; held work is done then.
export const QUIET_FRAMES = 8;

export class ScrollQuiet {
  private scrolled = false;
  private quietFor = QUIET_FRAMES;
  private readonly onScroll = () => {
    this.scrolled = true;
  };

  // Scroll events do not bubble: listening while they are captured hears every element's.
  constructor(private readonly target: EventTarget) {
    target.addEventListener('scroll', this.onScroll, { capture: true, passive: true });
  }

  // Called once in each animation frame: answers whether the map may draw in this one.
  frame(): boolean {
    if (this.scrolled) {
      this.scrolled = false;
      this.quietFor = 0;
      return false;
    }
    if (this.quietFor < QUIET_FRAMES) this.quietFor++;
    return this.quietFor >= QUIET_FRAMES;
  }

  destroy(): void {
    this.target.removeEventListener('scroll', this.onScroll, { capture: true });
  }
}
