// Messages of the camera information dialog, the tool dialogs and the flight arrangement.
import cn from './cn';
import en from './en';

export const toolMessages = { CN: cn, EN: en };
