/// <reference types="vite/client" />
declare module '*.vue' {
  import type { DefineComponent } from 'vue';
  const component: DefineComponent<object, object, unknown>;
  export default component;
}
// When the front end was built, "2026/1/30 15:16:58" (set by the build).
declare const __NORVA_BUILD_TIME__: string;
interface ImportMetaEnv {
  readonly VITE_NATIONAL_TILE_KEY?: string;
  readonly VITE_GLOBAL_TILE_KEY?: string;
  readonly VITE_TERRAIN_TOKEN?: string;
  readonly VITE_NATIONAL_TILE_URL?: string;
  readonly VITE_GLOBAL_TILE_URL?: string;
  readonly VITE_WEBSITE?: string;
}
