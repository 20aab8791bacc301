// Query texts of the service's requests: values percent-encoded, booleans as "true"/"false".
export type QueryValue = string | number | boolean | null | undefined;

export function queryString(params: Record<string, QueryValue>): string {
  return Object.entries(params)
    .map(([k, v]) => `${encodeURIComponent(k)}=${encodeURIComponent(v === null || v === undefined ? '' : String(v))}`)
    .join('&');
}

export function withQuery(path: string, params: Record<string, QueryValue>): string {
  const q = queryString(params);
  return q ? `${path}?${q}` : path;
}
