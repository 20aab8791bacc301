// The records of a Continue on the Camera tab, built by the page's own code: the local flights as
// the page keeps them from get_local_flight (the interrupted ones are offered), the camera flight
// from a readFlightFiles payload (as the event handler builds it), matched and turned into the
// records that handle_flight_by_file takes (as the Continue button does).
//
// Input on standard input: {"payload", "mounts", "local": get_local_flight's answer, "sn", "mode",
// "now", "out"}. Answer in the file "out": {"records": [...]}.
import { writeFileSync } from 'node:fs';
import { CopyState } from '../../../web/src/ipc/types';
import { buildCameraFlight } from '../../../web/src/flight/cameraFlight';
import { matchInterrupted, resumedRecord } from '../../../web/src/flight/interrupted';
import { ColourCycle, normalizeLocalFlight } from '../../../web/src/flight/normalize';

const chunks: Buffer[] = [];
for await (const chunk of process.stdin) chunks.push(chunk as Buffer);
const input = JSON.parse(Buffer.concat(chunks).toString('utf8'));
const camera = buildCameraFlight(input.payload, input.mode ?? 3, input.now, input.mounts);
const colours = new ColourCycle();
const abnormal = input.local.map((f: never) => normalizeLocalFlight(f, colours)).filter((f: { copyState?: number }) => f.copyState === CopyState.Interrupt);
const records = matchInterrupted(abnormal, [camera], input.sn).map(resumedRecord);
writeFileSync(input.out, JSON.stringify({ records }));
