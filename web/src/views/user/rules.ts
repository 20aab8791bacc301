// Account form rules.

export const PHONE_PATTERN = /^(\+86)?1[3-9]\d{9}$/;
export const EMAIL_PATTERN = /\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*/;

export type IdentifierKind = 'phone' | 'email' | 'invalid';

// A login identifier: a phone number (the pattern, or 1 to 20 characters), else an e-mail address.
export function identifierKind(text: string): IdentifierKind {
  if (PHONE_PATTERN.test(text) || (text.length >= 1 && text.length <= 20)) return 'phone';
  if (EMAIL_PATTERN.test(text)) return 'email';
  return 'invalid';
}

// Message keys of the failed rule, or null.
export function passwordProblem(password: string): string | null {
  return password.length >= 8 && password.length <= 20 ? null : 'rules.passwordLength';
}

export function repeatProblem(password: string, again: string): string | null {
  return password === again ? null : 'rules.passwordMismatch';
}

export function identifierProblem(text: string): string | null {
  return identifierKind(text) === 'invalid' ? 'rules.invalidEmail' : null;
}

// The service's channel for an identifier: 1 for an e-mail address, 0 for a phone number.
export function identifierChannel(text: string): 0 | 1 {
  return identifierKind(text) === 'email' ? 1 : 0;
}

// A new password for an account: the identifier, then the password's length, then the repeat.
export function newPasswordProblem(account: string, password: string, again: string): string | null {
  return identifierProblem(account) ?? passwordProblem(password) ?? repeatProblem(password, again);
}
