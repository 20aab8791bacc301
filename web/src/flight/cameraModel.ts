// Camera model names: the compact form the back end's model values use, and their display labels.

// Blanks and "-" removed, "." turned into "_".
export function compactModelName(model: string): string {
  return model.replace(/[\s-]+/g, '').replace(/\./g, '_');
}

const MODEL_LABELS: Record<string, string> = {};

export function modelLabel(value: string): string {
  return MODEL_LABELS[value] ?? value;
}
