import { describe, expect, it } from 'vitest';
import { measured } from './measure';
import { messages } from '../../i18n';

const units = (lang: 'CN' | 'EN') => ({ meter: messages[lang].map.meter, km2: messages[lang].map.km2 });
// A square of 100 m a side at 30° N (0.0009° of latitude, 0.0009/cos 30° of longitude).
const dLat = (100 / 6371393) * (180 / Math.PI); // the route sphere's radius
const dLon = dLat / Math.cos(Math.PI / 6);
const sq: [number, number, number][] = [[110, 30, 5], [110 + dLon, 30, 5], [110 + dLon, 30 + dLat, 5], [110, 30 + dLat, 5]];

describe('measuring tools', () => {
  it.each([
    ['CN', 'point', [[116.1234567, 40.7654321, 52.346]], '116.123457, 40.765432, 52.35 米'],
    ['EN', 'point', [[116.1234567, 40.7654321, 52.346]], '116.123457, 40.765432, 52.35 meter'],
    ['CN', 'distance', sq.slice(0, 3), '200.00 米'],
    ['EN', 'distance', sq.slice(0, 2), '100.00 meter'],
    ['CN', 'area', sq, '0.010000 平方千米'],
    ['EN', 'area', sq, '0.010000 km²'],
  ] as const)('%s %s', (lang, kind, points, text) => {
    expect(measured(kind, points.map((p) => [...p]) as [number, number, number][], units(lang))).toEqual({ text });
  });

  it('a height that rounds to zero has no sign', () => {
    expect(measured('point', [[110, 30, -0.001]], units('EN'))).toEqual({ text: '110.000000, 30.000000, 0.00 meter' });
  });

  it('an area whose edges cross is refused; too few points say nothing', () => {
    const bowTie = [sq[0], sq[1], sq[3], sq[2]];
    expect(measured('area', bowTie, units('EN'))).toEqual({ refused: 'selfIntersect' });
    expect(messages.CN.map.selfIntersect).toBe('区域自相交，请重新绘制');
    expect(messages.EN.map.selfIntersect).toBe('Region self intersecting, please redraw');
    expect(measured('area', sq.slice(0, 2), units('EN'))).toBeNull();
    expect(measured('distance', sq.slice(0, 1), units('EN'))).toBeNull();
    expect(measured('point', [], units('EN'))).toBeNull();
  });
});
