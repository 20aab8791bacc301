// Base maps: the keyed tile services of the deployment, else the imagery bundled with the globe
// library. Never the library's online defaults.
export interface MapKeys {
  nationalKey: string; // 32 hex digits
  globalKey: string; // 39 characters
  terrainToken: string;
  nationalUrl: string; // WMTS template with {layer}, {s} and {key}
  globalUrl: string; // XYZ template with {layer} and {key}
}

export const mapKeys: MapKeys = {
  nationalKey: import.meta.env.VITE_NATIONAL_TILE_KEY ?? '',
  globalKey: import.meta.env.VITE_GLOBAL_TILE_KEY ?? '',
  terrainToken: import.meta.env.VITE_TERRAIN_TOKEN ?? '',
  nationalUrl: import.meta.env.VITE_NATIONAL_TILE_URL ?? '',
  globalUrl: import.meta.env.VITE_GLOBAL_TILE_URL ?? '',
};

export type BaseMapSource =
  | { kind: 'bundled' }
  | { kind: 'national'; pairs: [string, string][] }
  | { kind: 'global'; pairs: [string, string][] };

// Which base map a language gets: the keyed service when its key and address are set.
export function baseMapSource(lang: 'CN' | 'EN', keys: MapKeys): BaseMapSource {
  if (lang === 'CN' && keys.nationalKey && keys.nationalUrl) {
    return { kind: 'national', pairs: [['vec', 'cva'], ['img', 'cia']] };
  }
  if (lang === 'EN' && keys.globalKey && keys.globalUrl) {
    return { kind: 'global', pairs: [['roadmap', 'labels'], ['satellite', 'hybrid']] };
  }
  return { kind: 'bundled' };
}
