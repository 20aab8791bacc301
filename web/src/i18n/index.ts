// Two interface languages under the same keys; "CN" is the default and the fallback, and a key
// missing from both shows itself.
import { createI18n } from 'vue-i18n';
import cn from './cn';
import en from './en';
import type { LanguageCode } from '../ipc/types';
import { toolMessages } from '../tools/messages';
import { flightMessages } from '../flight/messages';
import { mapMessages } from '../layout/map/messages';
import { routeFormMessages } from '../wayline/messages';

export const messages = {
  CN: { ...cn, ...toolMessages.CN, ...flightMessages.CN, ...mapMessages.CN, ...routeFormMessages.CN },
  EN: { ...en, ...toolMessages.EN, ...flightMessages.EN, ...mapMessages.EN, ...routeFormMessages.EN },
};

export const i18n = createI18n({
  legacy: false,
  locale: 'CN',
  fallbackLocale: 'CN',
  messages,
  missingWarn: false,
  fallbackWarn: false,
});

export function setLanguage(lang: LanguageCode): void {
  (i18n.global.locale as unknown as { value: string }).value = lang;
}

// The text of `key`, with `{name}` places filled from `named`.
export function t(key: string, named?: Record<string, unknown>): string {
  return named ? i18n.global.t(key, named) : i18n.global.t(key);
}
