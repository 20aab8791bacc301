import { describe, expect, it } from 'vitest';
import { setLanguage } from '../../i18n';
import { exportRefusal } from './exportTask';

// What Export refuses, said in the interface language: a task without a flight line is "route
// empty" and nothing else is.
describe('export refusals', () => {
  const line = [[110, 30, 150], [110.001, 30, 150]];
  it.each([
    [{ name: 'A', flightLine: [] }, 'The route is empty, please draw a route first', '航线为空，请先绘制航线'],
    [{ name: 'A' }, 'The route is empty, please draw a route first', '航线为空，请先绘制航线'],
    [{ name: 'A', flightLine: [[110, 'x', 1]] }, 'The stored route holds a point that is not longitude, latitude and altitude', '存储的航线含有不是经度、纬度和高度的点'],
    [{ name: 'a/b', flightLine: line }, 'The name must be usable as a file name', '名称须可用作文件名'],
    [{ name: 'A', flightLine: line }, null, null],
  ])('%j', (record, english, chinese) => {
    setLanguage('EN');
    const en = exportRefusal(record);
    setLanguage('CN');
    const cn = exportRefusal(record);
    if (english === null) expect([en, cn]).toEqual([null, null]);
    else {
      expect(en).toContain(english);
      expect(cn).toContain(chinese);
    }
  });
});
