import { createRouter, createWebHashHistory, type Router } from 'vue-router';
import { guardDecision } from './guard';
import type { Settings } from '../ipc/types';
import MainLayout from '../layout/MainLayout.vue';
import UserLayout from '../views/user/UserLayout.vue';
import SectionView from '../views/section/SectionView.vue';
import CopyView from '../views/copy/CopyView.vue';
import DeleteView from '../views/delete/DeleteView.vue';
import WaylineView from '../views/wayline/WaylineView.vue';
import ArrangeView from '../views/arrange/ArrangeView.vue';
import LoginForm from '../views/user/LoginForm.vue';
import RegisterForm from '../views/user/RegisterForm.vue';
import SetNewPasswordForm from '../views/user/SetNewPasswordForm.vue';

export function makeRouter(readSettings: () => Promise<Settings>): Router {
  const router = createRouter({
    history: createWebHashHistory(),
    routes: [
      {
        path: '/',
        name: 'Home',
        component: MainLayout,
        redirect: '/section',
        children: [
          { path: 'section', name: 'Section', component: SectionView },
          { path: 'copy', name: 'Copy', component: CopyView },
          { path: 'delete', name: 'Delete', component: DeleteView },
          { path: 'wayline', name: 'Wayline', component: WaylineView },
          { path: 'arrange', name: 'Arrange', component: ArrangeView },
        ],
      },
      {
        path: '/user',
        component: UserLayout,
        children: [
          { path: '/login', name: 'Login', component: LoginForm },
          { path: '/register', name: 'Register', component: RegisterForm },
          { path: '/setNewPassword', name: 'SetNewPassword', component: SetNewPasswordForm },
        ],
      },
    ],
  });
  router.beforeEach(async (to) => {
    const decision = guardDecision(to.path, await readSettings());
    return decision === true ? true : decision;
  });
  return router;
}
