// Texts of the flight screens, under the key "flight" of both message tables.
import cn from './cn';
import en from './en';

export const flightMessages = { CN: { flight: cn }, EN: { flight: en } };
