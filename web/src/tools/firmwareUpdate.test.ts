import { describe, expect, it } from 'vitest';
import { runUpdate, type UpdateDeps, type UpdateTarget } from './firmwareUpdate';
import type { DownloadOutcome } from '../service/download';

// A file system of paths in a map (folders are the prefixes), with the calls recorded.
function fakeDeps(opts: { answer?: DownloadOutcome; zip?: Record<string, string>; failUnzip?: boolean } = {}) {
  const files = new Map<string, string>();
  const calls: string[] = [];
  const folders = new Set<string>();
  const deps: UpdateDeps = {
    tempFolder: async () => '/data/temp',
    download: async (kind, version, saveTo) => {
      calls.push(`download ${kind} ${version}`);
      const answer = opts.answer ?? { ok: true, path: saveTo, contentType: 'application/octet-stream' };
      if (answer.ok) files.set(saveTo, `body ${kind}`);
      return answer;
    },
    unzip: async (path) => {
      calls.push(`unzip ${path}`);
      if (opts.failUnzip) throw '解压文件失败';
      const folder = path.replace(/\.zip$/, '');
      for (const [name, data] of Object.entries(opts.zip ?? {})) files.set(`${folder}/${name}`, data);
    },
    listDir: async (path) => {
      const names = new Map<string, boolean>();
      for (const p of files.keys()) {
        if (!p.startsWith(path + '/')) continue;
        const rest = p.slice(path.length + 1).split('/');
        names.set(rest[0], rest.length === 1);
      }
      if (names.size === 0) throw new Error('no such folder');
      return [...names].map(([name, isFile]) => ({ name, isFile, isDirectory: !isFile }));
    },
    createFolder: async (path) => void folders.add(path),
    copyFile: async (from, to) => {
      calls.push(`copy ${from} ${to}`);
      if (!files.has(from)) throw new Error(`no ${from}`);
      files.set(to, files.get(from)!);
    },
    copyDir: async (from, to) => {
      calls.push(`copydir ${from} ${to}`);
      for (const [p, d] of [...files]) if (p.startsWith(from + '/')) files.set(to + p.slice(from.length), d);
    },
    removeFile: async (path) => void files.delete(path),
    removeDir: async (path) => {
      for (const p of [...files.keys()]) if (p.startsWith(path + '/')) files.delete(p);
    },
  };
  const camera = () => [...files.keys()].filter((p) => p.startsWith('/cam')).sort();
  const temp = () => [...files.keys()].filter((p) => p.startsWith('/data/temp')).sort();
  return { deps, files, calls, camera, temp };
}

const disk = (name: string, drive: string) => ({ name, drive, total: 100, free: 50 });
const unite: UpdateTarget = { kind: 1, offered: '1.5.0', model: 'NORVAT587PRO', sn: 'SN01', storageType: 0, disks: [disk('NORVA', '/cam/u')], language: 'CN' };
const apart: UpdateTarget = {
  ...unite, model: 'NORVAR836PRO', storageType: 1,
  disks: [disk('GPS', '/cam/gps'), disk('1前视', '/cam/q'), disk('3下视', '/cam/x')],
};

describe('firmware updates', () => {
  it.each([
    [1, '/cam/u/SYSTEM/NORVA.bin', '/data/temp/1.5.0.bin'],
    [2, '/cam/u/SYSTEM/PITCH.bin', '/data/temp/PITCH.bin'],
    [3, '/cam/u/SYSTEM/YAW.bin', '/data/temp/YAW.bin'],
  ])('kind %s lands at %s; the temporary is gone', async (kind, target, temporary) => {
    const f = fakeDeps();
    expect(await runUpdate(f.deps, { ...unite, kind })).toEqual({ ok: true });
    expect(f.camera()).toEqual([target]);
    expect(f.calls).toContain(`copy ${temporary} ${target}`);
    expect(f.temp()).toEqual([]);
  });

  it('system: the .bin of nested version folders; own name on NORVAR836PRO, NORVA.bin otherwise', async () => {
    const zip = { '3.0.1/3.0.1/readme.txt': 'r', '3.0.1/3.0.1/sys_301.bin': 's', 'other/x.bin': 'no' };
    const own = fakeDeps({ zip });
    expect(await runUpdate(own.deps, { ...apart, kind: 5, offered: '3.0.1' })).toEqual({ ok: true });
    expect(own.camera()).toEqual(['/cam/gps/SYSTEM/sys_301.bin']);
    expect(own.temp()).toEqual([]);
    const plain = fakeDeps({ zip });
    expect(await runUpdate(plain.deps, { ...unite, kind: 5, offered: '3.0.1' })).toEqual({ ok: true });
    expect(plain.camera()).toEqual(['/cam/u/SYSTEM/NORVA.bin']);
  });

  it('lens information: Unite into app; Apart into cameraInfo and one file per lens disk', async () => {
    const zip = { 'q.opt': 'Q', 'x.opt': 'X', 'Front.opt': 'F', 'Down.opt': 'D' };
    const u = fakeDeps({ zip });
    expect(await runUpdate(u.deps, { ...unite, kind: 4 })).toEqual({ ok: true });
    expect(u.calls).toContain('download 4 1');
    expect(u.camera()).toEqual(['/cam/u/app/Down.opt', '/cam/u/app/Front.opt', '/cam/u/app/q.opt', '/cam/u/app/x.opt']);
    const a = fakeDeps({ zip });
    expect(await runUpdate(a.deps, { ...apart, kind: 4, language: 'EN' })).toEqual({ ok: true });
    expect(a.camera().filter((p) => !p.includes('cameraInfo'))).toEqual(['/cam/q/app/Front.opt', '/cam/x/app/Down.opt']);
    expect(a.camera().filter((p) => p.includes('cameraInfo'))).toHaveLength(4);
    expect(a.temp()).toEqual([]);
  });

  it.each([
    ['Apart without GPS', { ...apart, kind: 4, disks: apart.disks.slice(1) }, {}, 'disk'],
    ['Unite without disks', { ...unite, disks: [] }, {}, 'disk'],
    ['a 404', unite, { answer: { ok: false, error: 404 } }, 'download'],
    ['an HTML answer', unite, { answer: { ok: true, path: '/data/temp/1.5.0.bin', contentType: 'text/html' } }, 'download'],
    ['a version that climbs', { ...unite, offered: '../../etc' }, {}, 'name'],
    ['a version with a separator', { ...unite, kind: 5, offered: 'a/b' }, {}, 'name'],
    ['a serial number that climbs', { ...unite, kind: 4, sn: '..' }, {}, 'name'],
    ['a zip that does not unpack', { ...unite, kind: 5, offered: '3.0.1' }, { failUnzip: true }, 'unzip'],
    ['a zip without .bin', { ...unite, kind: 5, offered: '3.0.1' }, { zip: { '3.0.1/readme.txt': 'r' } }, 'search'],
    ['a lens package without the disk lens file', { ...apart, kind: 4 }, { zip: { 'q.opt': 'Q' } }, 'unzip'],
  ])('%s fails with nothing written to the camera', async (_name, target, opts, step) => {
    const f = fakeDeps(opts as never);
    const outcome = await runUpdate(f.deps, target as UpdateTarget);
    expect(outcome).toMatchObject({ ok: false, step });
    expect(f.camera()).toEqual([]);
    expect(f.temp()).toEqual([]);
  });
});

describe('the image of an unpacked system package', async () => {
  const { findFirmwareBin, BIN_NOT_FOUND } = await import('./binSearch');
  const tree = (paths: string[]) => async (folder: string) => {
    const names = new Map<string, boolean>();
    for (const p of paths) {
      if (!p.startsWith(folder + '/')) continue;
      const rest = p.slice(folder.length + 1).split('/');
      names.set(rest[0], rest.length === 1);
    }
    if (names.size === 0) throw new Error('no folder');
    return [...names].map(([name, isFile]) => ({ name, isFile, isDirectory: !isFile }));
  };
  it.each([
    ['at the top', ['/t/2.0/b.bin', '/t/2.0/a.txt'], '/t/2.0/b.bin'],
    ['first by name', ['/t/2.0/z.bin', '/t/2.0/a.BIN'], '/t/2.0/a.BIN'],
    ['two levels down', ['/t/2.0/2.0/2.0/fw.bin', '/t/2.0/other/x.bin'], '/t/2.0/2.0/2.0/fw.bin'],
  ])('%s', async (_name, paths, found) => {
    expect(await findFirmwareBin(tree(paths), '/t/2.0', '2.0')).toMatchObject({ ok: true, path: found });
  });
  it.each([
    ['only in another folder', ['/t/2.0/other/x.bin']],
    ['nothing unpacked', []],
  ])('%s: not found', async (_name, paths) => {
    expect(await findFirmwareBin(tree(paths), '/t/2.0', '2.0')).toEqual({ ok: false, error: BIN_NOT_FOUND });
  });
});

describe('content type of a download answer', async () => {
  const { contentType } = await import('../service/decode');
  it.each([
    [{ 'Content-Type': 'Application/Zip' }, 'application/zip'],
    [[['content-type', 'text/html; charset=utf-8'], ['content-length', '5']], 'text/html; charset=utf-8'],
    [{}, ''],
    [null, ''],
    [[['x', 'y']], ''],
  ])('%j', (headers, type) => expect(contentType(headers)).toBe(type));
});
