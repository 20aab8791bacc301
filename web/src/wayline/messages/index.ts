// Texts of the route editor's form, under the key "routeForm" of both message tables.
import cn from './cn';
import en from './en';

export const routeFormMessages = { CN: { routeForm: cn }, EN: { routeForm: en } };
