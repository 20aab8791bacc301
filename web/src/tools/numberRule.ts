// A number typed into a form field, checked against the rule of its field.

export type NumberRule = 'positive' | 'notNegative' | 'overlap' | 'any';
export type NumberProblem = 'empty' | Exclude<NumberRule, 'any'>;

// What is wrong with `text` under `rule`, or null when it is a usable value. Overlaps are
// percentages from 0 to below 100.
export function numberProblem(text: string, rule: NumberRule): NumberProblem | null {
  const value = Number(text);
  if (text.trim() === '' || !Number.isFinite(value)) return 'empty';
  switch (rule) {
    case 'positive': return value > 0 ? null : 'positive';
    case 'notNegative': return value >= 0 ? null : 'notNegative';
    case 'overlap': return value >= 0 && value < 100 ? null : 'overlap';
    default: return null;
  }
}
