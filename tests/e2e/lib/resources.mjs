// A resources folder for norva made of the installed one (Settings.toml, the offset table) with
// the mapping runtime's stand-in where norva looks for the runtime (it records what it was given).
import { cpSync, existsSync, mkdirSync, symlinkSync } from 'node:fs';
import { join } from 'node:path';

export function resourcesWithMapperStandin(binDir, resources) {
  for (const sub of ['resources', 'config']) if (existsSync(join(binDir, sub))) cpSync(join(binDir, sub), join(resources, sub), { recursive: true });
  mkdirSync(join(resources, 'resources', 'kelvo_runtime'), { recursive: true });
  // A second start over the same folder finds the stand-in in place.
  const runtime = join(resources, 'resources', 'kelvo_runtime', 'norva_mapper');
  if (!existsSync(runtime)) symlinkSync(join(binDir, 'norva_mapper_standin'), runtime);
  return resources;
}
