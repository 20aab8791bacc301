import { describe, expect, it } from 'vitest';
import { baseMapSource, type MapKeys } from './baseMaps';

const none: MapKeys = { nationalKey: '', globalKey: '', terrainToken: '', nationalUrl: '', globalUrl: '' };
const national = { ...none, nationalKey: '0123456789abcdef0123456789abcdef', nationalUrl: 'https://{s}.tiles/{layer}?tk={key}' };
const global = { ...none, globalKey: 'k'.repeat(39), globalUrl: 'https://tiles/{layer}/{z}/{x}/{y}?key={key}' };

describe('base map by language and keys', () => {
  it.each([
    ['CN without keys', 'CN', none, 'bundled'],
    ['EN without keys', 'EN', none, 'bundled'],
    ['CN with the national key', 'CN', national, 'national'],
    ['EN with only the national key', 'EN', national, 'bundled'],
    ['EN with the global key', 'EN', global, 'global'],
    ['key without address', 'CN', { ...none, nationalKey: national.nationalKey }, 'bundled'],
  ])('%s', (_name, lang, keys, kind) => {
    expect(baseMapSource(lang as 'CN' | 'EN', keys as MapKeys).kind).toBe(kind);
  });
});
