// A long list of which only the items in and near the scrolled view are in the page: two spacers
// stand for the rest, sized from the heights the items had when they were last shown (an estimate
// for those never shown). Hundreds of flight items then cost what a screenful costs, on arrival and
// while scrolling.
import { computed, onMounted, onUnmounted, ref, shallowRef, toRaw, watch, type Ref } from 'vue';

export const ESTIMATED_HEIGHT = 120;
export const OVERSCAN_PX = 600;

function scrollerOf(element: HTMLElement): HTMLElement | null {
  for (let e = element.parentElement; e; e = e.parentElement) {
    const overflow = getComputedStyle(e).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return e;
  }
  return null;
}

export function useWindowedList<T>(list: () => T[], keyOf: (item: T) => string, listElement: Ref<HTMLElement | null>) {
  const heights = new Map<string, number>();
  const measured = ref(0); // bumped when a height changes
  const view = shallowRef({ top: 0, height: 1000 }); // the scroller's view, relative to the list's top
  let scroller: HTMLElement | null = null;
  let frame = 0;

  const offsets = computed(() => {
    void measured.value;
    void list().length;
    // The plain items: their keys never change, and 100s of reads through the store's proxies add up.
    const items = toRaw(list());
    const out = new Float64Array(items.length + 1);
    for (let i = 0; i < items.length; i++) out[i + 1] = out[i] + (heights.get(keyOf(items[i])) ?? ESTIMATED_HEIGHT);
    return out;
  });
  const firstAtOrAfter = (y: number) => {
    const o = offsets.value;
    let lo = 0;
    let hi = o.length - 1;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (o[mid + 1] <= y) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  };
  const range = computed(() => {
    const n = list().length;
    const start = Math.min(n, firstAtOrAfter(Math.max(0, view.value.top - OVERSCAN_PX)));
    const end = Math.min(n, firstAtOrAfter(view.value.top + view.value.height + OVERSCAN_PX) + 1);
    return { start, end };
  });
  const items = computed(() => list().slice(range.value.start, range.value.end));
  const before = computed(() => offsets.value[range.value.start]);
  const after = computed(() => offsets.value[offsets.value.length - 1] - offsets.value[range.value.end]);

  const readView = () => {
    frame = 0;
    const element = listElement.value;
    if (!element || !scroller) return;
    const top = scroller.getBoundingClientRect().top - element.getBoundingClientRect().top;
    const next = { top, height: scroller.clientHeight };
    if (Math.abs(next.top - view.value.top) > 1 || next.height !== view.value.height) view.value = next;
  };
  const onScroll = () => {
    if (frame === 0) frame = requestAnimationFrame(readView);
  };
  // The heights of the items now in the page, read after they were laid out.
  const measure = () => {
    const element = listElement.value;
    if (!element) return;
    let changed = false;
    const children = (Array.from(element.children) as HTMLElement[]).filter((c) => c.dataset.rowKey !== undefined);
    children.forEach((child, i) => {
      const key = child.dataset.rowKey as string;
      // From one item's top to the next one's: the space between them belongs to the item.
      const top = child.getBoundingClientRect().top;
      const height = i + 1 < children.length ? children[i + 1].getBoundingClientRect().top - top
        : child.getBoundingClientRect().height + (children.length > 1 ? top - children[i - 1].getBoundingClientRect().bottom : 0);
      if (height > 0 && heights.get(key) !== height) {
        heights.set(key, height);
        changed = true;
      }
    });
    if (changed) measured.value++;
  };
  watch(items, () => requestAnimationFrame(measure), { flush: 'post' });
  onMounted(() => {
    scroller = listElement.value ? scrollerOf(listElement.value) : null;
    scroller?.addEventListener('scroll', onScroll, { passive: true });
    window.addEventListener('resize', onScroll);
    readView();
    requestAnimationFrame(measure);
  });
  onUnmounted(() => {
    scroller?.removeEventListener('scroll', onScroll);
    window.removeEventListener('resize', onScroll);
    if (frame !== 0) cancelAnimationFrame(frame);
  });
  return { items, before, after };
}
