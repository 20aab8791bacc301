// What the contact dialog shows: the deployment's contact data, and its social-media code images
// when the interface speaks Chinese.

export interface ContactContent {
  lines: string[];
  codes: string[];
}

// `text`: contact data, one item a line; `codes`: image addresses separated by spaces.
export function contactContent(language: string, text: string | undefined, codes: string | undefined): ContactContent {
  const lines = (text ?? '').split(/\r?\n/).map((l) => l.trim()).filter(Boolean);
  const images = language === 'CN' ? (codes ?? '').split(/\s+/).filter(Boolean) : [];
  return { lines, codes: images };
}
