import { describe, expect, it } from 'vitest';
import { streamUrl } from './bridge';

describe('stream addresses', () => {
  it.each([
    ['/tmp/a b/tileset.json', 'stream://localhost/%2Ftmp/a%20b/tileset.json'],
    ['C:\\data\\t#1.json', 'stream://localhost/C%3A/data/t%231.json'],
  ])('%s is %s', (path, url) => expect(streamUrl(path)).toBe(url));

  it('keeps the absolute path in addresses relative to a file', () => {
    expect(new URL('box.glb', streamUrl('/tmp/x/tileset.json')).href).toBe('stream://localhost/%2Ftmp/x/box.glb');
  });
});
