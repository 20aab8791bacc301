// The map's texts (mosaic switches, measuring tools, the photo pop-up) under both languages.
import cn from './cn';
import en from './en';

export const mapMessages = { CN: { map: cn }, EN: { map: en } };
