// Warnings about a flight's photos not copied name its list file: they go with the flight.
import { notification } from 'ant-design-vue';
import { copyWarningKey } from '../flight/copyFailures';
import { useMainStore } from '../store/main';

export function forgetFlightWarnings(ids: string[]): void {
  for (const id of ids) notification.close(copyWarningKey(id));
  const store = useMainStore();
  store.copyLastingFailures = store.copyLastingFailures.filter((n) => !ids.includes(n.id));
  store.copyFailedIds = store.copyFailedIds.filter((id) => !ids.includes(id));
}
