// What follows a successful account call, and "skip login".
import { commands } from '../../ipc/commands';
import { errorText } from '../../ipc/bridge';
import type { UserInfo } from '../../ipc/types';
import { useMainStore } from '../../store/main';
import { message } from 'ant-design-vue';
import { log, saveUserConfig } from '../../app/session';
import type { Answer } from '../../service/decode';

async function leave(inDialog: boolean, done: () => void): Promise<void> {
  const store = useMainStore();
  if (inDialog || store.currentWindowLabel !== 'loginScreen') {
    done();
    return;
  }
  try {
    await commands.closeLoginScreen();
  } catch (e) {
    log('error', '关闭登录窗口失败：' + errorText(e));
  }
}

export async function accountDone(user: UserInfo, isLogin: boolean, inDialog: boolean, done: () => void): Promise<void> {
  const store = useMainStore();
  store.settings.user_config.user_info = user;
  if (isLogin) store.settings.user_config.skip_login = false;
  if (await saveUserConfig(true)) await leave(inDialog, done);
}

export async function skipLogin(inDialog: boolean, done: () => void): Promise<void> {
  const store = useMainStore();
  store.settings.user_config.skip_login = true;
  if (await saveUserConfig(true)) await leave(inDialog, done);
}

// An account call's answer: on failure the message is shown and logged and the form stays open;
// on success the user record is stored and the form closes.
export async function finishAccountCall(
  answer: Answer<unknown>,
  failureLog: string,
  isLogin: boolean,
  inDialog: boolean,
  done: () => void,
): Promise<void> {
  if (!answer.ok) {
    message.error(answer.error);
    log('error', failureLog + answer.error);
    return;
  }
  await accountDone((answer.data ?? {}) as UserInfo, isLogin, inDialog, done);
}
