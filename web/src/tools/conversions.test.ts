import { describe, expect, it } from 'vitest';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { inphoName, inphoText, mapMatrixName, mapMatrixText, optRecord } from './optText';
import { firstSurveyProblem, heightFromGsd, gsdFromHeight, kmhToMs, msToKmh, survey, SURVEY_DEFAULTS, SURVEY_INPUTS, surveyFieldProblem, type SurveyInput, type SurveyInputKey } from './survey';

const reference = fileURLToPath(new URL('../../../tests/fixtures/opt_texts/opt_reference.py', import.meta.url));

const opt = (over: Record<string, unknown> = {}) => ({
  Name: 'x', SensorSize: 35.9, FocalLength: 35.1234,
  ImageDimensions: { Width: 8192, Height: 5460 }, PrincipalPoint: { X: 4100.512345, Y: 2731.25 },
  Distortion: { K1: -0.10234567, K2: 0.02345678, K3: -0.00345678, P1: 0.00012345, P2: -0.00023456 },
  ...over,
});

describe('OPT conversion texts', () => {
  const lenses = [
    opt(),
    opt({ Name: 'q', FocalLength: 25.5, Distortion: { K1: 0, K2: 0, K3: 0, P1: 0, P2: 0 } }),
    opt({ Name: 'Front', FocalLength: 3.2, SensorSize: 6.17, ImageDimensions: { Width: 4000, Height: 3000 }, PrincipalPoint: { X: 1999.25, Y: 1500.75 } }),
    opt({ Name: 'big', FocalLength: 1234.56789, Distortion: { K1: 12345.678, K2: -9876543.21, K3: 1e9, P1: -1.5, P2: 2.5 } }),
  ];
  it('match the python reference for every lens (CR LF, 20 decimals on lines 7 to 11)', () => {
    const expected = JSON.parse(execFileSync('/usr/bin/python3', [reference], { input: JSON.stringify(lenses) }).toString());
    lenses.forEach((lens, i) => {
      const read = optRecord(lens);
      expect(read.ok).toBe(true);
      if (!read.ok) return;
      expect([mapMatrixText(read.record), inphoText(read.record)]).toEqual(expected[i]);
    });
  });

  it('file names and the line layout', () => {
    const read = optRecord(opt({ Name: 'y' }));
    if (!read.ok) throw new Error(read.error);
    expect([mapMatrixName(read.record), inphoName(read.record)]).toEqual(['y for MapMatrix.txt', 'y for Inpho.txt']);
    const lines = inphoText(read.record).split('\r\n');
    expect(lines).toHaveLength(12);
    expect(lines[11]).toBe('');
    expect(lines.map((l) => l.split(' = ')[0])).toEqual(['FocalLength', 'FocalLength', 'SensorSize', 'UnitSize', 'X0', 'Y0', 'K1', 'K2', 'K3', 'P1', 'P2', '']);
    expect(mapMatrixText(read.record).split('\r\n').slice(6, 9).map((l) => l.split(' = ')[0])).toEqual(['K3', 'K5', 'K7']);
  });

  it.each([
    ['no Name', { Name: undefined }, 'missing field Name'],
    ['no Distortion', { Distortion: undefined }, 'missing field Distortion.K1'],
    ['text focal length', { FocalLength: 'wide' }, 'missing field FocalLength'],
    ['zero focal length', { FocalLength: 0 }, 'FocalLength must be positive'],
    ['zero width', { ImageDimensions: { Width: 0, Height: 1 } }, 'ImageDimensions.Width must be positive'],
  ])('a lens with %s is refused', (_name, over, error) => expect(optRecord(opt(over))).toEqual({ ok: false, error }));

  it('numbers given as texts are read', () => {
    const read = optRecord(opt({ FocalLength: '35.5' }));
    expect(read.ok && read.record.f).toBe(35.5);
  });
});

describe('survey calculator', () => {
  const base = (): SurveyInput => ({ ...SURVEY_DEFAULTS, H: heightFromGsd(SURVEY_DEFAULTS.g, SURVEY_DEFAULTS.f, SURVEY_DEFAULTS.p) });

  it('defaults', () => {
    const i = base();
    expect(i.H).toBeCloseTo(136.3636, 3);
    expect(survey(i)).toEqual({
      Ha: 136.364, gsdHigh: 1.39, gsdLow: 1.5, length: 122.88, width: 81.84, coverage: 10056.50,
      shift: 0.67, shiftHigh: 0.72, shiftLow: 0.67, photoInterval: 16.4, lineInterval: 36.8,
      OfHigh: 78.4, OsHigh: 67.6, OfLow: 80, OsLow: 70,
      count: 1659, countExpanded: 2688, count5: 8299, count5Expanded: 13443,
    });
  });

  it('take-off above the ground: E0 = 20', () => {
    const out = survey({ ...base(), H: 200, E0: 20, Emax: 50, Emin: 5 })!;
    expect(out.Ha).toBe(220);
    expect(out.gsdHigh).toBe(Number((((4.4e-6 * (200 - 50 + 20)) / 0.04) * 100).toFixed(3)));
    expect(out.gsdLow).toBe(Number((((4.4e-6 * (200 - 5 + 20)) / 0.04) * 100).toFixed(3)));
    expect(out.OfHigh).toBe(Number(((((200 * 0.8) - 50 + 20) / (220 - 50)) * 100).toFixed(1)));
    expect(out.OsLow).toBe(Number(((((200 * 0.7) - 5 + 20) / (220 - 5)) * 100).toFixed(1)));
  });

  it('a ground above the flight: overlaps are 0, never negative', () => {
    const out = survey({ ...base(), H: 50, Emax: 80 })!;
    expect([out.OfHigh, out.OsHigh]).toEqual([0, 0]);
    expect(survey({ ...base(), H: 100, Emax: 95, Of: 10 })!.OfHigh).toBe(0);
  });

  it('counts use the unrounded intervals; five lenses floor five times the quotient', () => {
    const i = { ...base(), A: 0.37 };
    const pi = ((0.024 * i.H) / 0.04) * 0.2;
    const li = ((0.036 * i.H) / 0.04) * 0.3;
    const out = survey(i)!;
    expect(out.count).toBe(Math.floor(370000 / pi / li));
    expect(out.count5).toBe(Math.floor((5 * 370000) / pi / li));
    expect(out.countExpanded).toBe(Math.floor((Math.sqrt(370000) + 2 * i.H) ** 2 / pi / li));
  });

  it('nothing without a ground resolution above 0 (it gave a negative GSD); full overlap gives no count', () => {
    expect(survey({ ...base(), g: 0, A: 0 })).toBeNull();
    expect(survey({ ...base(), g: -1, A: 0 })).toBeNull();
    expect(survey({ ...base(), g: 0, A: 1, H: 0 })).toBeNull();
    expect(survey({ ...base(), g: 1.5, A: 0 })).toMatchObject({ count: 0, gsdLow: 1.5 });
    expect(survey({ ...base(), Of: 100 })).toMatchObject({ photoInterval: 0, count: 0, count5: 0 });
  });

  it.each([
    // input, typed text, problem
    ['Os', '100', 'overlap'],
    ['Of', '100', 'overlap'],
    ['Os', '99.5', null],
    ['Os', '-1', 'overlap'],
    ['A', '1000', null],
    ['A', '1000.01', 'area'],
    ['A', '1e9', 'area'],
    ['A', '0', null],
    ['A', '', 'empty'],
    ['g', '', 'empty'],
    ['g', '0', 'positive'],
    ['H', '-10', 'positive'],
    ['p', '0', 'positive'],
    ['v', '0', null],
    ['v', '-3', 'notNegative'],
    ['Emax', '-20', null],
    ['E0', 'x', 'empty'],
  ])('input %s typed "%s" → %s', (key, text, problem) => {
    expect(surveyFieldProblem(key as SurveyInputKey, text)).toBe(problem);
  });

  it('the first unusable input of the form is the one named', () => {
    const texts = Object.fromEntries(SURVEY_INPUTS.map((k) => [k, String((SURVEY_DEFAULTS as unknown as Record<string, number>)[k] ?? 100)])) as Record<SurveyInputKey, string>;
    expect(firstSurveyProblem(texts, SURVEY_DEFAULTS)).toBeNull();
    expect(firstSurveyProblem({ ...texts, A: '5000000', Os: '100' }, SURVEY_DEFAULTS)).toEqual({ key: 'Os', problem: 'overlap' });
    expect(firstSurveyProblem({ ...texts, A: '5000000' }, SURVEY_DEFAULTS)).toEqual({ key: 'A', problem: 'area' });
  });

  // Inputs usable one by one that together gave a negative GSD, a lowest point above the highest,
  // or 0 m intervals with trillions of photos: the input named, and no figure would be impossible
  // where none is named.
  const H = '100'; // a 60 m by 90 m footprint: 0.1 m intervals at 99.833 % and 99.889 % overlap
  it.each([
    [{ H: '5' }, { key: 'H', problem: 'belowHighest', limit: 10 }],
    [{ H: '10' }, { key: 'H', problem: 'belowHighest', limit: 10 }],
    [{ H: '5', E0: '6' }, null],
    [{ H: '5', E0: '5' }, { key: 'H', problem: 'belowHighest', limit: 5 }],
    [{ H: '50', Emax: '80', E0: '20.5' }, { key: 'H', problem: 'belowHighest', limit: 59.5 }],
    [{ Emin: '20' }, { key: 'Emin', problem: 'lowAboveHigh', limit: 10 }],
    [{ Emin: '10' }, null],
    [{ Emin: '-30', Emax: '-40', H: '5' }, { key: 'Emin', problem: 'lowAboveHigh', limit: -40 }],
    [{ Of: '99.99' }, { key: 'Of', problem: 'shortInterval', figure: 'photoInterval' }],
    [{ Of: '99.99', Os: '99.99' }, { key: 'Of', problem: 'shortInterval', figure: 'photoInterval' }],
    [{ Os: '99.99' }, { key: 'Os', problem: 'shortInterval', figure: 'lineInterval' }],
    [{ Of: '99.95' }, { key: 'Of', problem: 'shortInterval', figure: 'photoInterval' }],
    [{ Of: '99.8', Os: '99.88' }, null],
    [{ Of: '99.8', Os: '99.95' }, { key: 'Os', problem: 'shortInterval', figure: 'lineInterval' }],
  ])('%j → %j', (typed, refusal) => {
    const texts = { ...Object.fromEntries(SURVEY_INPUTS.map((k) => [k, String((SURVEY_DEFAULTS as unknown as Record<string, number>)[k])])), H, ...typed } as Record<SurveyInputKey, string>;
    expect(firstSurveyProblem(texts, SURVEY_DEFAULTS)).toEqual(refusal);
    const out = survey({ ...SURVEY_DEFAULTS, ...Object.fromEntries(SURVEY_INPUTS.map((k) => [k, Number(texts[k])])) } as unknown as SurveyInput)!;
    const impossible = !(out.gsdHigh > 0 && out.gsdLow >= out.gsdHigh && out.photoInterval > 0 && out.lineInterval > 0);
    expect(impossible).toBe(refusal !== null);
  });

  it('height and resolution both ways; km/h both ways', () => {
    expect(gsdFromHeight(136.3636, 40, 4.4)).toBe(1.5);
    expect(gsdFromHeight(100, 35, 4.4)).toBe(1.257);
    expect(kmhToMs(36)).toBeCloseTo(10.000008, 6);
    expect(msToKmh(10)).toBe(36);
    expect(msToKmh(kmhToMs(50))).toBeCloseTo(50, 4);
  });
});
