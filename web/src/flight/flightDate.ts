// Dates of a flight from its reference POS row: "YYYY.MM.DD" and "HH.MM.SS".

export interface FlightDate {
  createTime: number; // ms, the date taken as local time
  dateTime: string; // "HH:MM"
  month: string;
  day: string;
}

export const EPOCH_DATE: FlightDate = {
  createTime: new Date(1970, 0, 1, 0, 0, 0).getTime(),
  dateTime: '00:00',
  month: '01',
  day: '01',
};

export function parseFlightDate(date: unknown, time: unknown): FlightDate {
  if (typeof date !== 'string') return EPOCH_DATE;
  const d = /^(\d{4})\.(\d{1,2})\.(\d{1,2})$/.exec(date.trim());
  if (!d) return EPOCH_DATE;
  const [year, month, day] = [Number(d[1]), Number(d[2]), Number(d[3])];
  const t = typeof time === 'string' ? /^(\d{1,2})\.(\d{1,2})\.(\d{1,2})$/.exec(time.trim()) : null;
  const [hour, minute, second] = t ? [Number(t[1]), Number(t[2]), Number(t[3])] : [0, 0, 0];
  const when = new Date(year, month - 1, day, hour, minute, second);
  if (Number.isNaN(when.getTime()) || when.getMonth() !== month - 1 || when.getDate() !== day) return EPOCH_DATE;
  const pad = (n: number) => String(n).padStart(2, '0');
  return { createTime: when.getTime(), dateTime: `${pad(hour)}:${pad(minute)}`, month: pad(month), day: pad(day) };
}
