// Paths the page builds for the back end's commands: "/"-separated, whatever the folder ends with.
export function joinPath(folder: string, ...names: string[]): string {
  return [folder.replace(/\/+$/, ''), ...names].join('/');
}
