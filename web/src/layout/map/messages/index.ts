// The map view's texts (mosaic switches, measuring tools, the photo pop-up) under both languages;
// the units and the self-intersection refusal are the shared ones under "map".
import cn from './cn';
import en from './en';

export const mapMessages = { CN: { mapView: cn }, EN: { mapView: en } };
