// What the metadata dialog shows of a photo, from the EXIF and XMP groups read in the page.
import { lensBlock, type LensBlock } from './lensBlock';
import { findTag as tag, tagText as text, type TagGroups } from './metadataTags';
import { photoRtkKey } from './rtk';

export interface PhotoFacts {
  name: string;
  model: string;
  sn: string;
  dateTime: string;
  shutter: string;
  iso: string;
  whiteBalance: string;
  lon: string;
  lat: string;
  alt: string;
  rtk: string; // message key
  pitch: string;
  roll: string;
  yaw: string;
  lens: LensBlock | null;
}

const PRODUCT_NAMESPACE = 'norva';

export function photoFacts(name: string, groups: TagGroups): PhotoFacts {
  const speed = Number(tag(groups, 'ShutterSpeedValue', ['exif']));
  const norvaData = tag(groups, 'NorvaData', [PRODUCT_NAMESPACE]);
  const dewarp = tag(groups, 'DewarpData');
  return {
    name,
    model: text(tag(groups, 'Model', ['ifd0', 'tiff'])),
    sn: text(tag(groups, 'SN', [PRODUCT_NAMESPACE])),
    dateTime: text(tag(groups, 'DateTime', [PRODUCT_NAMESPACE])),
    shutter: Number.isFinite(speed) ? `1/${Math.round(2 ** speed)}` : '',
    iso: text(tag(groups, 'ISO', ['exif'])),
    whiteBalance: text(tag(groups, 'WhiteBalance', ['exif'])),
    lon: text(tag(groups, 'GpsLongitude')),
    lat: text(tag(groups, 'GpsLatitude')),
    alt: text(tag(groups, 'AbsoluteAltitude')),
    rtk: photoRtkKey(tag(groups, 'RTK', [PRODUCT_NAMESPACE])),
    pitch: text(tag(groups, 'Pitch', [PRODUCT_NAMESPACE])),
    roll: text(tag(groups, 'Roll', [PRODUCT_NAMESPACE])),
    yaw: text(tag(groups, 'Yaw', [PRODUCT_NAMESPACE])),
    lens: lensBlock(norvaData === undefined ? undefined : String(norvaData), dewarp === undefined ? undefined : String(dewarp)),
  };
}
