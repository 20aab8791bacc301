import { describe, expect, it } from 'vitest';
import { MAX_AREA_CORNERS } from './area';
import { areaFromKml, NO_POLYGON } from './kmlArea';

const kml = (coordinates: string, wrap = (s: string) => s) =>
  `<?xml version="1.0"?><kml xmlns="http://www.opengis.net/kml/2.2"><Document><Placemark>${wrap(
    `<Polygon><outerBoundaryIs><LinearRing><coordinates>${coordinates}</coordinates></LinearRing></outerBoundaryIs>` +
      '<innerBoundaryIs><LinearRing><coordinates>9,9 9,8 8,8 9,9</coordinates></LinearRing></innerBoundaryIs></Polygon>',
  )}</Placemark></Document></kml>`;

describe('imported areas', () => {
  it.each([
    ['a closed ring with heights', kml('110,30,0 110.01,30,0 110.01,30.01,0 110,30,0'), [[110, 30], [110.01, 30], [110.01, 30.01]]],
    ['an open ring over lines', kml('\n  110,30\n  110.01,30\n  110.01,30.01\n'), [[110, 30], [110.01, 30], [110.01, 30.01]]],
    ['a prefixed polygon', kml('1,2 3,4 5,7', (s) => s.replace(/<(\/?)(\w+)/g, '<$1kml:$2')), [[1, 2], [3, 4], [5, 7]]],
  ])('%s', (_name, text, corners) => expect(areaFromKml(text)).toEqual(corners));

  it.each([
    ['no polygon', '<kml><Document><Placemark><Point><coordinates>1,2</coordinates></Point></Placemark></Document></kml>', NO_POLYGON],
    ['no text at all', '', NO_POLYGON],
    ['a polygon without coordinates', '<kml><Polygon></Polygon></kml>', NO_POLYGON],
    ['two corners', kml('1,2 3,4 1,2'), { key: 'kmlFewCorners', values: { count: 2 } }],
    ['a NaN corner', kml('1,2 NaN,4 5,6'), { key: 'kmlNoCoordinate', values: { corner: 'NaN,4' } }],
    ['a bare number', kml('1,2 3 5,6'), { key: 'kmlNoCoordinate', values: { corner: '3' } }],
    ['a latitude of 91', kml('1,2 3,91 5,6'), { key: 'kmlOutOfRange', values: { corner: '3,91' } }],
    ['a longitude of -181', kml('1,2 -181,4 5,6'), { key: 'kmlOutOfRange', values: { corner: '-181,4' } }],
    ['100,000 corners', kml(Array.from({ length: 100000 }, (_, i) => `${i * 1e-6},0`).join(' ')), { key: 'kmlTooManyCorners', values: { count: 100000, max: MAX_AREA_CORNERS } }],
  ])('refuses %s', (_name, text, problem) => expect(areaFromKml(text)).toEqual(problem));
});
