// Checks of the feedback form. The WeChat pattern is the linear equal of "at least five more"
// (a nested repetition of it backtracks exponentially on a long near-miss).

export const ContactKind = { Phone: 1, QQ: 2, WeChat: 3, Email: 4, Other: 5 } as const;
export const MAX_INPUT = 200;

export const CONTACT_PATTERNS: Record<number, RegExp> = {
  1: /^1[3-9][0-9]{9}$/,
  2: /^[1-9]\d{4,11}$/,
  3: /^[a-zA-Z][-_a-zA-Z0-9]{5,}$/,
  4: /^([a-zA-Z0-9_-])+@([a-zA-Z0-9_-])+((\.[a-zA-Z0-9_-]{2,3}){1,2})$/,
};

export type FeedbackCheck = { ok: true } | { ok: false; key: string };

// Message keys: contact missing, content missing, contact of the wrong form, too long.
export function checkFeedback(kind: number, contact: string, content: string): FeedbackCheck {
  if (contact.trim() === '') return { ok: false, key: 'tools.feedback.needContact' };
  if (content.trim() === '') return { ok: false, key: 'tools.feedback.needContent' };
  if (contact.length > MAX_INPUT || content.length > MAX_INPUT) return { ok: false, key: 'tools.feedback.tooLong' };
  const pattern = CONTACT_PATTERNS[kind];
  if (pattern && !pattern.test(contact)) return { ok: false, key: 'tools.feedback.badContact' };
  return { ok: true };
}
