/// <reference types="vite/client" />
declare module '*.vue' {
  import type { DefineComponent } from 'vue';
  const component: DefineComponent<object, object, unknown>;
  export default component;
}
interface ImportMetaEnv {
  readonly VITE_NATIONAL_TILE_KEY?: string;
  readonly VITE_GLOBAL_TILE_KEY?: string;
  readonly VITE_TERRAIN_TOKEN?: string;
  readonly VITE_NATIONAL_TILE_URL?: string;
  readonly VITE_GLOBAL_TILE_URL?: string;
  readonly VITE_WEBSITE?: string;
}
