import { describe, expect, it, vi } from 'vitest';
import { dispatchEvent, type ListenerDeps, type ListenerState } from '../app/listeners';
import { setLanguage, t } from '../i18n';
import { ColourCycle } from './normalize';
import { CopyFailurePayloadError, parseCopyFailures, parseTargetFull } from './copyFailures';

const notice = { id: '1-0501_F012-7', label: '0501_F012', path: '/d/0501_F012', notCopied: 1, listFile: '/d/0501_F012/未拷贝照片.txt' };

function run(lang: 'CN' | 'EN', payload: unknown) {
  setLanguage(lang);
  const d = { log: vi.fn(), message: vi.fn(), warn: vi.fn(), copyEndedWithFailures: vi.fn(), t } as unknown as ListenerDeps;
  const ok = dispatchEvent('copy_finished_with_failures', { copyFailedIds: [] as string[], copyLastingFailures: [] } as unknown as ListenerState, payload, d);
  return { ok, d };
}

describe('copy_finished_with_failures', () => {
  it.each([
    ['CN', '架次拷贝完成，有照片未能拷贝', '架次0501_F012有1张照片无法拷贝，已拷贝的照片已生成偏移文件和导入表。未拷贝照片及原因见：/d/0501_F012/未拷贝照片.txt'],
    ['EN', 'Flight copied, some photos could not be copied',
      'Flight 0501_F012: 1 photo(s) could not be copied; the copied photos have their offset files and import workbook. The photos not copied and the reasons are listed in /d/0501_F012/未拷贝照片.txt'],
  ] as const)('%s: a lasting notice and a log line a flight, naming the count and the list', (lang, title, text) => {
    const { ok, d } = run(lang, [notice, { ...notice, label: 'x_F2', notCopied: 3 }]);
    expect(ok).toBe(true);
    expect(d.warn).toHaveBeenNthCalledWith(1, title, text, 'copy-failures-1-0501_F012-7');
    expect(d.warn).toHaveBeenCalledTimes(2);
    expect(vi.mocked(d.warn).mock.calls[1][1]).toContain(lang === 'CN' ? '架次x_F2有3张' : 'Flight x_F2: 3 photo(s)');
    expect(d.log).toHaveBeenCalledWith('error', text);
    expect(d.copyEndedWithFailures).toHaveBeenCalledWith(4);
  });

  it.each([
    ['no flight', []],
    ['no count', [{ ...notice, notCopied: 0 }]],
    ['a count as text', [{ ...notice, notCopied: '1' }]],
    ['no list file', [{ ...notice, listFile: undefined }]],
    ['not a list', notice],
  ])('refuses %s', (_name, payload) => {
    expect(() => parseCopyFailures(payload)).toThrow(CopyFailurePayloadError);
    const { ok, d } = run('CN', payload);
    expect(ok).toBe(false);
    expect(d.warn).not.toHaveBeenCalled();
    expect(d.copyEndedWithFailures).not.toHaveBeenCalled();
    expect(d.message).toHaveBeenCalledWith('error', expect.stringContaining('copy_finished_with_failures'));
  });
});

describe('copy_target_full', () => {
  const full = { id: notice.id, label: notice.label, path: notice.path };
  const dispatch = (lang: 'CN' | 'EN', payload: unknown) => {
    setLanguage(lang);
    const d = { log: vi.fn(), message: vi.fn(), warn: vi.fn(), t } as unknown as ListenerDeps;
    return { ok: dispatchEvent('copy_target_full', {} as ListenerState, payload, d), d };
  };

  it.each([
    ['CN', '目标磁盘空间不足，拷贝未完成', '架次0501_F012的目标磁盘空间不足（/d/0501_F012），未拷贝的照片仍在相机中。请腾出空间后点击“继续”完成拷贝。'],
    ['EN', 'Target disk full, the copy is not complete',
      'Flight 0501_F012: the target disk is full (/d/0501_F012); the photos not copied are still on the camera. Free some space, then press Continue to complete the copy.'],
  ] as const)('%s: a lasting notice a flight, naming its folder and the way on', (lang, title, text) => {
    const { ok, d } = dispatch(lang, [full]);
    expect(ok).toBe(true);
    expect(d.warn).toHaveBeenCalledWith(title, text);
    expect(d.log).toHaveBeenCalledWith('error', text);
  });

  it.each([['no flight', []], ['no path', [{ ...full, path: 3 }]], ['not a list', full]])('refuses %s', (_name, payload) => {
    expect(() => parseTargetFull(payload)).toThrow(CopyFailurePayloadError);
    const { ok, d } = dispatch('CN', payload);
    expect(ok).toBe(false);
    expect(d.warn).not.toHaveBeenCalled();
  });
});
