import { describe, expect, it } from 'vitest';
import { automaticMargin, cappedSpeed, facadeDistance, figures, heightFromGsd, photoCount, photoCountAlongLine, spacingFromCamera, surroundSamplingFor } from './params';

const sensor = { sensorWidth: 35.9, sensorHeight: 24, pixelWidth: 8192, pixelHeight: 5460, pixelSize: 4.39 };

describe('derived route parameters', () => {
  it.each([
    // gsd cm, focal mm, pixel µm, pitch, height
    [1.5, 40, 4.39, undefined, 136.7],
    [undefined, undefined, 4.39, undefined, 68.3], // 1.5 cm and 20 mm when missing
    [2, 35, 3.76, undefined, 186.2],
    [1.5, 40, 4.39, -45, 96.6], // tilted camera flies lower: × cos 45°
    [1.5, 40, 4.39, 0, 136.7],
  ])('height from gsd %s focal %s pixel %s pitch %s', (gsd, focal, pixel, pitch, height) => {
    expect(heightFromGsd(gsd, focal, pixel, pitch)).toBe(height);
  });

  it.each([
    // gsd mm, focal, pixel, facade distance
    [2, 40, 4.39, 18.2],
    [5, 20, 4.39, 22.8],
  ])('facade distance for %s mm', (gsd, focal, pixel, margin) => {
    expect(facadeDistance(gsd, focal, pixel)).toBe(margin);
  });

  it.each([
    // kind, height, undershot, pixel width, gsd, margin
    ['other', 159.6, true, 8192, 1.5, 61.4], // half an image's ground width: 8192 × 1.5 / 200
    ['surround', 159.6, true, 6000, 2, 60],
    ['other', 159.6, false, 8192, 1.5, 159.6],
    ['surround', 100, false, 8192, 1.5, 33.33],
  ] as const)('margin of %s, height %s, orthophoto %s', (kind, height, undershot, px, gsd, margin) => {
    expect(automaticMargin(kind, height, undershot, px, gsd)).toBe(margin);
  });

  it.each([
    // height, focal, heading %, lateral %, photo interval, line interval
    [100, 40, 80, 70, 12, 26.925],
    [159.6, 40, 80, 70, 19.152, 42.9723],
    [100, 40, 100, 100, 0, 0],
  ])('spacing at %s m, %s mm, %s/%s %%', (height, focal, heading, lateral, photo, line) => {
    const s = spacingFromCamera(sensor, height, focal, heading, lateral);
    expect(s.cameraSpacing).toBeCloseTo(photo, 6);
    expect(s.lineSpacing).toBeCloseTo(line, 6);
  });

  it.each([
    // speed, photo interval, capped
    [10, 19.15, 10],
    [10, 7.9, 7],
    [10, 0.4, 1], // a sub-metre interval never stops the aircraft
    [2, 12, 2],
  ])('speed %s with photo interval %s', (speed, interval, capped) => {
    expect(cappedSpeed(speed, interval)).toBe(capped);
  });

  it.each([
    [40, 42],
    [8.8, 11], // whole samples for a fractional lens
    [35, 37],
  ])('samples per ring for a %s mm lens', (focal, samples) => {
    expect(surroundSamplingFor(focal)).toBe(samples);
  });

  it('figures of a route', () => {
    expect(figures(36000, 10, photoCountAlongLine(36000, 19.152))).toEqual({ lengthKm: 36, hours: 1, photos: 1880 });
    expect(photoCountAlongLine(100, 0)).toBe(0);
  });

  it.each([
    // kind, length, photo interval, rings, samples per ring, photos
    [0, 1000, 19.152, 0, 42, 53],
    [2, 1000, 19.152, 0, 42, 53],
    [4, 1000, 2.4, 0, 42, 417],
    [3, 1000, 19.152, 5, 42, 210],
    [1, 1000, 19.152, 0, 42, 0],
  ])('kind %s: %s m at %s m, %s rings of %s gives %s photos', (kind, length, spacing, rings, samples, photos) => {
    expect(photoCount(kind, length, spacing, rings, samples)).toBe(photos);
  });
});
