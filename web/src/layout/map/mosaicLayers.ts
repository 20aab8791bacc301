// A local flight's mosaic on the globe: its 2-D output as an imagery layer, its 3-D output as a
// tile set with a point size, and the globe itself shown or hidden. One mosaic at a time; changes
// are applied in the order they come.
import { streamUrl } from '../../ipc/bridge';
import { pyramidExtent, tilesBounds } from './mosaicPyramid';

/* eslint-disable @typescript-eslint/no-explicit-any */
type AnyCesium = any;

export interface MosaicView {
  folder: string | null; // the output folder, null for none
  plane: boolean;
  solid: boolean;
  globe: boolean;
  pointSize: number;
}

// What is on the map: whether each output could be loaded, and whether it shows.
export interface MosaicShown {
  folder: string | null;
  plane: 'none' | 'shown' | 'hidden' | 'missing';
  solid: 'none' | 'shown' | 'hidden' | 'missing';
  globe: boolean;
  pointSize: number | null;
}

export class MosaicLayers {
  private folder: string | null = null;
  private imagery: AnyCesium = null;
  private tileset: AnyCesium = null;
  private planeMissing = false;
  private solidMissing = false;
  private flown = false;
  private pointSize: number | null = null;
  private queue: Promise<void> = Promise.resolve();

  constructor(
    private readonly C: AnyCesium,
    private readonly viewer: AnyCesium,
    private readonly list: (folder: string) => Promise<string[]>,
    private readonly log: (text: string) => void,
  ) {}

  apply(view: MosaicView): Promise<void> {
    this.queue = this.queue.then(() => this.applyNow(view)).catch((e) => this.log('显示拼图失败：' + String(e)));
    return this.queue;
  }

  shown(): MosaicShown {
    const state = (layer: AnyCesium, missing: boolean) => (layer ? (layer.show ? 'shown' : 'hidden') : missing ? 'missing' : 'none');
    return {
      folder: this.folder,
      plane: state(this.imagery, this.planeMissing),
      solid: state(this.tileset, this.solidMissing),
      globe: this.viewer.scene.globe.show,
      pointSize: this.tileset ? this.pointSize : null,
    };
  }

  private clear(): void {
    if (this.imagery) this.viewer.imageryLayers.remove(this.imagery, true);
    if (this.tileset) this.viewer.scene.primitives.remove(this.tileset);
    this.imagery = null;
    this.tileset = null;
    this.planeMissing = false;
    this.solidMissing = false;
    this.flown = false;
    this.pointSize = null;
  }

  private async applyNow(view: MosaicView): Promise<void> {
    const { C, viewer } = this;
    if (view.folder !== this.folder) {
      this.clear();
      this.folder = view.folder;
    }
    const folder = this.folder;
    if (folder && view.plane && !this.imagery && !this.planeMissing) await this.loadImagery(folder);
    if (this.imagery) this.imagery.show = view.plane;
    if (folder && view.solid && !this.tileset && !this.solidMissing) await this.loadTileset(folder);
    if (this.tileset) {
      this.tileset.show = view.solid;
      if (this.pointSize !== view.pointSize) {
        this.tileset.style = new C.Cesium3DTileStyle({ pointSize: String(view.pointSize) });
        this.pointSize = view.pointSize;
      }
    }
    // The globe hides only under a mosaic shown: without one the map would stay black.
    viewer.scene.globe.show = view.globe || !folder;
    viewer.scene.requestRender();
  }

  private async loadImagery(folder: string): Promise<void> {
    const { C, viewer } = this;
    const dom = `${folder.replace(/[\\/]+$/, '')}/dom`;
    const extent = await pyramidExtent(dom, this.list).catch((e) => {
      this.log(`读取拼图瓦片失败：${dom}，${String(e)}`);
      return null;
    });
    if (!extent) {
      this.planeMissing = true;
      return;
    }
    const [west, south, east, north] = tilesBounds(extent.maximumLevel, extent.tiles);
    const rectangle = C.Rectangle.fromDegrees(west, south, east, north);
    const provider = new C.UrlTemplateImageryProvider({
      url: `${streamUrl(dom)}/{z}/{z}_{x}_{y}.png`,
      tilingScheme: new C.WebMercatorTilingScheme(),
      minimumLevel: extent.minimumLevel,
      maximumLevel: extent.maximumLevel,
      rectangle,
    });
    if (this.folder !== folder) return;
    this.imagery = viewer.imageryLayers.addImageryProvider(provider);
    if (!this.flown) {
      this.flown = true;
      viewer.camera.flyTo({ destination: C.Rectangle.fromDegrees(west - (east - west), south - (north - south), east + (east - west), north + (north - south)), duration: 0.5 });
    }
  }

  private async loadTileset(folder: string): Promise<void> {
    const { C, viewer } = this;
    const path = `${folder.replace(/[\\/]+$/, '')}/dense/tileset.json`;
    try {
      const tileset = await C.Cesium3DTileset.fromUrl(streamUrl(path), {
        maximumScreenSpaceError: 4,
        skipLevelOfDetail: true,
        preferLeaves: true,
      });
      if (this.folder !== folder) {
        tileset.destroy();
        return;
      }
      this.tileset = viewer.scene.primitives.add(tileset);
      this.pointSize = null;
    } catch (e) {
      this.log(`加载三维模型失败：${path}，${String(e)}`);
      this.solidMissing = true;
    }
  }
}
