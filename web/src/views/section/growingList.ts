// A long list put on screen a slice per frame: the first items at once, the rest in the frames that
// follow, so that hundreds of flight items never make one long task.
import { computed, onUnmounted, ref, watch, type ComputedRef } from 'vue';

export const FIRST_ITEMS = 30;
export const ITEMS_PER_FRAME = 30;

export function useGrowingList<T>(list: () => T[], first = FIRST_ITEMS, perFrame = ITEMS_PER_FRAME): ComputedRef<T[]> {
  const limit = ref(first);
  let frame = 0;
  const grow = () => {
    frame = 0;
    if (limit.value >= list().length) return;
    limit.value += perFrame;
    frame = requestAnimationFrame(grow);
  };
  watch(() => list().length, (length) => {
    if (length > limit.value && frame === 0) frame = requestAnimationFrame(grow);
  }, { immediate: true });
  onUnmounted(() => {
    if (frame !== 0) cancelAnimationFrame(frame);
  });
  return computed(() => {
    const all = list();
    return all.length <= limit.value ? all : all.slice(0, limit.value);
  });
}
