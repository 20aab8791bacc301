import { describe, expect, it } from 'vitest';
import { MissionType } from './routeFile';
import { freeTaskName, isPlainName, newTask, taskFile } from './tasks';

describe('route tasks', () => {
  it.each([
    [[], 'New Route Task'],
    [['Other'], 'New Route Task'],
    [['New Route Task'], 'New Route Task_1'],
    [['New Route Task', 'New Route Task_1'], 'New Route Task_2'],
    // after deleting "_1" the count is 2 again, which is taken: raised until free
    [['New Route Task', 'New Route Task_2'], 'New Route Task_3'],
  ])('names next to %j', (existing, name) => expect(freeTaskName('New Route Task', existing)).toBe(name));

  it.each([
    ['Route A', true],
    ['航线 1', true],
    ['', false],
    ['a/b', false],
    ['..', false],
    ['a\\b', false],
    ['C:x', false],
    [' padded', false],
    ['tab\there', false],
  ])('%j is a plain file name: %s', (name, ok) => expect(isPlainName(name)).toBe(ok));

  it('files a new task under the current waylines folder by its creation time', () => {
    const task = newTask('T', MissionType.Surface, 1700000000123, '/home/u/.local/share/norva/');
    expect(task).toMatchObject({ id: 1700000000123, createTime: 1700000000123, path: '/home/u/.local/share/norva/userData/waylines', aircraft: 89, missionType: 2 });
    expect(taskFile('/data', { ...task, path: '/elsewhere' } as typeof task)).toBe('/data/userData/waylines/1700000000123.json');
  });
});
