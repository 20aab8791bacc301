// Camera model names: the compact form the back end's model values use.

// Blanks and "-" removed, "." turned into "_".
export function compactModelName(model: string): string {
  return model.replace(/[\s-]+/g, '').replace(/\./g, '_');
}
