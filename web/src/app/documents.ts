// The help manual and the privacy policy, opened by the program in the system's viewer; a document
// that cannot be opened is said on screen.
import { message } from 'ant-design-vue';
import { commands } from '../ipc/commands';
import { errorText } from '../ipc/bridge';
import { t } from '../i18n';
import { log } from './session';

export async function openDocument(kind: 'help' | 'policy'): Promise<void> {
  try {
    await (kind === 'help' ? commands.openHelpFile() : commands.openPolicyFile());
  } catch (e) {
    message.error(`${t(kind === 'help' ? 'notice.helpFailed' : 'notice.policyFailed')}: ${errorText(e)}`);
    log('error', `${kind === 'help' ? '打开帮助文档失败' : '打开隐私政策失败'}: ${errorText(e)}`);
  }
}
