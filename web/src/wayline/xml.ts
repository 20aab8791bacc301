// A small XML writer for route objects: members named by the route file's naming rule, two-space
// indentation, self-closing empty elements.

export type XmlValue = string | number | boolean | XmlObject | XmlObject[] | RawXml;
export interface XmlObject {
  [key: string]: XmlValue | Record<string, string | number> | undefined;
}

// Elements already written (by a compiled writer), placed as they are.
export class RawXml {
  constructor(readonly text: string) {}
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

const names = new Map<string, string>();
function cachedName(key: string, isObject: boolean): string {
  const k = isObject ? `o${key}` : `v${key}`;
  let name = names.get(k);
  if (name === undefined) {
    name = elementName(key, isObject);
    names.set(k, name);
  }
  return name;
}

const indents: string[] = [''];
const indentOf = (depth: number) => (indents[depth] ??= '  '.repeat(depth));

function attributes(attrs: Record<string, string | number> | undefined): string {
  if (!attrs) return '';
  let text = '';
  for (const k in attrs) text += ` ${k}="${escapeText(String(attrs[k]))}"`;
  return text;
}

// The document is built by appending to one text (long documents: no array of lines to join).
class Out {
  text = '';
}

function writeObject(name: string, obj: XmlObject, depth: number, out: Out): void {
  const indent = indentOf(depth);
  const attrs = attributes(obj['@'] as Record<string, string | number> | undefined);
  let open = false;
  for (const key in obj) {
    const value = obj[key];
    if (key === '@' || value === undefined) continue;
    if (!open) {
      out.text += `${indent}<${name}${attrs}>\n`;
      open = true;
    }
    writeMember(key, value as XmlValue, depth + 1, out);
  }
  out.text += open ? `${indent}</${name}>\n` : `${indent}<${name}${attrs}/>\n`;
}

function writeMember(key: string, value: XmlValue, depth: number, out: Out): void {
  if (value instanceof RawXml) {
    out.text += value.text;
  } else if (typeof value === 'object') {
    const name = cachedName(key, true);
    if (Array.isArray(value)) for (const item of value) writeObject(name, item, depth, out);
    else writeObject(name, value, depth, out);
  } else {
    const name = cachedName(key, false);
    const text = typeof value === 'number' ? String(value) : escapeText(String(value));
    out.text += text === '' ? `${indentOf(depth)}<${name}/>\n` : `${indentOf(depth)}<${name}>${text}</${name}>\n`;
  }
}

// The whole document: declaration and the root element named `rootName`.
export function writeXml(rootName: string, root: XmlObject): string {
  const out = new Out();
  out.text = '<?xml version="1.0" encoding="utf-8"?>\n';
  writeObject(rootName, root, 0, out);
  return out.text;
}

interface Leaf {
  path: string[];
  open: string;
  close: string;
  empty: string;
}

const textOf = (v: unknown) => (typeof v === 'number' ? String(v) : escapeText(String(v)));

// A writer for many objects of one shape (same members, same nesting, no lists or attributes): the
// shape of `sample` is written once into tags, and each object only fills in its values. The
// result, one text per object, is what writeObject gives for such an object.
export function compileObject(name: string, sample: XmlObject, depth: number): (obj: XmlObject, parts: string[]) => void {
  const steps: (string | Leaf)[] = [];
  const literal = (text: string) => {
    if (typeof steps[steps.length - 1] === 'string') steps[steps.length - 1] += text;
    else steps.push(text);
  };
  const walk = (tag: string, obj: XmlObject, level: number, path: string[]) => {
    if (obj['@'] !== undefined) throw new Error('compiled shapes have no attributes');
    const keys = Object.keys(obj).filter((k) => obj[k] !== undefined);
    if (keys.length === 0) return literal(`${indentOf(level)}<${tag}/>\n`);
    literal(`${indentOf(level)}<${tag}>\n`);
    for (const key of keys) {
      const value = obj[key];
      if (Array.isArray(value) || value instanceof RawXml) throw new Error('compiled shapes have no lists');
      if (typeof value === 'object') walk(cachedName(key, true), value as XmlObject, level + 1, [...path, key]);
      else {
        const n = cachedName(key, false), indent = indentOf(level + 1);
        steps.push({ path: [...path, key], open: `${indent}<${n}>`, close: `</${n}>\n`, empty: `${indent}<${n}/>\n` });
      }
    }
    literal(`${indentOf(level)}</${tag}>\n`);
  };
  walk(name, sample, depth, []);
  const leaves = steps.filter((s): s is Leaf => typeof s !== 'string');
  // The text between two values (the close of one, the tags between, the open of the next), for
  // objects whose values are all non-empty; an empty value takes the tag-by-tag way.
  const between: string[] = [''];
  for (const step of steps) {
    if (typeof step === 'string') between[between.length - 1] += step;
    else {
      between[between.length - 1] += step.open;
      between.push(step.close);
    }
  }
  const texts: string[] = new Array(leaves.length);
  return (obj, parts) => {
    let anyEmpty = false;
    for (let i = 0; i < leaves.length; i++) {
      const path = leaves[i].path;
      let v: unknown = obj[path[0]];
      for (let k = 1; k < path.length; k++) v = (v as XmlObject)[path[k]];
      const t = textOf(v);
      if (t === '') anyEmpty = true;
      texts[i] = t;
    }
    let out = between[0];
    if (!anyEmpty) {
      for (let i = 0; i < leaves.length; i++) out += texts[i] + between[i + 1];
    } else {
      out = '';
      let i = 0;
      for (const step of steps) {
        if (typeof step === 'string') out += step;
        else {
          const t = texts[i++];
          out += t === '' ? step.empty : step.open + t + step.close;
        }
      }
    }
    parts.push(out);
  };
}
