// A small XML writer for route objects: members named by the route file's naming rule, two-space
// indentation, self-closing empty elements.

export type XmlValue = string | number | boolean | XmlObject | XmlObject[];
export interface XmlObject {
  [key: string]: XmlValue | Record<string, string | number> | undefined;
}

// Document is the skeleton's own element, written by name like the root.
const PLAIN_OBJECTS = new Set(['Document', 'Folder', 'Polygon', 'Point', 'outerBoundaryIs', 'LinearRing', 'IconStyle', 'LineStyle', 'Icon', 'LineString']);
const PLAIN_VALUES = new Set(['coordinates', 'altitudeMode', 'visibility', 'name', 'styleUrl', 'width', 'color', 'href', 'id', 'tessellate']);
const REPEATED = new Set(['Placemark', 'Style']);

const SPECIAL = /[&"<>]/;

export function escapeText(text: string): string {
  if (!SPECIAL.test(text)) return text;
  return text.replace(/&/g, '&#38;').replace(/"/g, '&#34;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

export function elementName(key: string, isObject: boolean): string {
  if (REPEATED.has(key)) return key;
  if (isObject) return PLAIN_OBJECTS.has(key) ? key : `wpml:${key}`;
  return PLAIN_VALUES.has(key) ? key : `wpml:${key}`;
}

function attributes(attrs: Record<string, string | number> | undefined): string {
  if (!attrs) return '';
  return Object.entries(attrs).map(([k, v]) => ` ${k}="${escapeText(String(v))}"`).join('');
}

function writeObject(name: string, obj: XmlObject, indent: string, out: string[]): void {
  const attrs = attributes(obj['@'] as Record<string, string | number> | undefined);
  const members = Object.entries(obj).filter(([k, v]) => k !== '@' && v !== undefined);
  if (members.length === 0) {
    out.push(`${indent}<${name}${attrs}/>`);
    return;
  }
  out.push(`${indent}<${name}${attrs}>`);
  for (const [key, value] of members) writeMember(key, value as XmlValue, indent + '  ', out);
  out.push(`${indent}</${name}>`);
}

function writeMember(key: string, value: XmlValue, indent: string, out: string[]): void {
  if (Array.isArray(value)) {
    for (const item of value) writeObject(elementName(key, true), item, indent, out);
  } else if (typeof value === 'object') {
    writeObject(elementName(key, true), value, indent, out);
  } else {
    const name = elementName(key, false);
    const text = escapeText(String(value));
    out.push(text === '' ? `${indent}<${name}/>` : `${indent}<${name}>${text}</${name}>`);
  }
}

// The whole document: declaration and the root element named `rootName`.
export function writeXml(rootName: string, root: XmlObject): string {
  const out = ['<?xml version="1.0" encoding="utf-8"?>'];
  writeObject(rootName, root, '', out);
  return out.join('\n') + '\n';
}
