import { createApp } from 'vue';
import { createPinia } from 'pinia';
import Antd from 'ant-design-vue';
import 'ant-design-vue/dist/reset.css';
import './style.css';
import App from './App.vue';
import { i18n } from './i18n';
import { makeRouter } from './router';
import { readSettings, startWindow } from './app/session';
import { hasBridge } from './ipc/bridge';

const app = createApp(App);
app.use(createPinia());
app.use(i18n);
app.use(Antd);
const router = makeRouter(readSettings);
app.use(router);

(async () => {
  if (hasBridge()) await startWindow(router);
  app.mount('#app');
})();
