import { describe, expect, it } from 'vitest';
import { messages, setLanguage, t } from '../i18n';
import { defaultConfig } from './defaults';
import { configProblems, formKeys, labelKey, paramProblem } from './paramForm';
import { MissionType } from './routeFile';

describe('route parameter form', () => {
  it.each([
    // key, text, problem
    ['groundResolution', '', 'empty'],
    ['groundResolution', '   ', 'empty'],
    ['groundResolution', 'abc', 'empty'],
    ['groundResolution', '0', 'positive'],
    ['groundResolution', '1.5', null],
    ['speed', '0', 'positive'],
    ['speed', '-2', 'positive'],
    ['speed', '0.5', null],
    ['lateralOverlapRate', '100', 'overlap'],
    ['lateralOverlapRate', '-1', 'overlap'],
    ['lateralOverlapRate', '0', null],
    ['lateralOverlapRate', '99.9', null],
    ['headingOverlapRate', '100', 'overlap'],
    ['margin', '0', null],
    ['margin', '-5', 'notNegative'],
    ['correctHight', '-12.5', null],
    ['correctHight', '', 'empty'],
    ['angle', '-90', null],
    ['surroundSampling', '0', 'positive'],
  ])('%s "%s" → %s', (key, text, problem) => {
    expect(paramProblem(key, text)).toBe(problem);
  });

  it('every kind shows its parameters in a fixed order, never the computed ones', () => {
    for (const kind of [0, 1, 2, 3, 4, 5] as MissionType[]) {
      const keys = formKeys(kind);
      expect(keys).not.toContain('cameraSpacing');
      expect(keys).not.toContain('lineSpacing');
      expect(keys).toContain('speed');
      expect(configProblems(kind, defaultConfig(kind))).toEqual([]);
    }
    expect(formKeys(MissionType.Mapping).slice(0, 3)).toEqual(['focalLength', 'groundResolution', 'height']);
  });

  it('an emptied or unusable stored value is found, in form order', () => {
    const config = { ...defaultConfig(MissionType.Mapping), groundResolution: undefined, lateralOverlapRate: 100, speed: 0 };
    expect(configProblems(MissionType.Mapping, config)).toEqual([['groundResolution', 'empty'], ['speed', 'positive'], ['lateralOverlapRate', 'overlap']]);
  });

  it('every field has a label in words with its unit, in both languages', () => {
    for (const lang of ['CN', 'EN'] as const) {
      setLanguage(lang);
      for (const kind of [0, 1, 2, 3, 4, 5] as MissionType[]) {
        for (const key of formKeys(kind)) {
          const label = t(labelKey(kind, key));
          expect(label, `${lang} ${key}`).not.toBe(labelKey(kind, key));
          expect(label).not.toBe(key);
          expect(label).not.toMatch(/[a-z][A-Z]/); // no camelCase key in it
        }
      }
    }
    const en = messages.EN.routeForm.label;
    expect([en.groundResolution, en.correctHight, en.headingOverlapRate, en.surroundSampling])
      .toEqual(['Ground resolution (cm)', 'Elevation correction (m)', 'Frontal overlap (%)', 'Sampling points per ring']);
    setLanguage('CN');
    expect(t(labelKey(MissionType.Vertical, 'groundResolution'))).toBe('期望分辨率 (mm)');
  });
});
