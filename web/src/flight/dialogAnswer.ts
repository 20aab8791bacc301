// A file dialog's answer as a list of paths: one path, a list, or nothing.
export function chosenPaths(answer: unknown): string[] {
  if (typeof answer === 'string') return answer ? [answer] : [];
  if (Array.isArray(answer)) return answer.filter((p): p is string => typeof p === 'string' && p !== '');
  return [];
}
