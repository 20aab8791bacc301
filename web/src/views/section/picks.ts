// Picked flights of a list, by id, with select-all; ids no longer listed drop out.
import { computed, ref, type Ref } from 'vue';
import type { FlightRecord } from '../../ipc/types';

export function usePicks(list: () => FlightRecord[]) {
  const ids: Ref<Set<string>> = ref(new Set());
  const picked = computed(() => list().filter((f) => ids.value.has(f.id)));
  const allPicked = computed(() => list().length > 0 && picked.value.length === list().length);
  function toggle(flight: FlightRecord, on: boolean) {
    const next = new Set(ids.value);
    if (on) next.add(flight.id);
    else next.delete(flight.id);
    ids.value = next;
  }
  function toggleAll(on: boolean) {
    ids.value = new Set(on ? list().map((f) => f.id) : []);
  }
  return { ids, picked, allPicked, toggle, toggleAll, has: (f: FlightRecord) => ids.value.has(f.id) };
}
