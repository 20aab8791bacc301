// The rows and flight records of a copy from the camera, built by the page's own code: the camera
// flight from a readFlightFiles payload (as the event handler builds it), then the copy's rows and
// records (as the copy dialog builds them once its settings are confirmed).
//
// With "answer" (the rows get_photos_by_correct gave for the flight), the KML area filter is on as the
// copy screen turns it on for a multi-disk camera: the calculator's rows stand for the flight's rows,
// and the area marks them.
//
// Input on standard input: {"payload", "mounts", "target", "now", "camera": {"sn", "model"}, "drone"},
// "mode" (the camera's lens mode, five lenses when absent), "answer" (optional) and "out", the answer's file.
// Answer: {"rows": [...], "records": [...]} for add_copying_photos and save_flight/handle_flight_by_file.
import { writeFileSync } from 'node:fs';
import { buildCameraFlight } from '../../../web/src/flight/cameraFlight';
import { buildCopy } from '../../../web/src/flight/copyStart';
import { areaRows } from '../../../web/src/flight/areaRows';
import { applyKml, kmlEntry } from '../../../web/src/flight/kmlEntries';

// Standard input read as a stream: a synchronous read of a pipe fails (EAGAIN) when the request is
// larger than what the pipe holds at the moment of the read.
const chunks: Buffer[] = [];
for await (const chunk of process.stdin) chunks.push(chunk as Buffer);
const input = JSON.parse(Buffer.concat(chunks).toString('utf8'));
const flight = buildCameraFlight(input.payload, input.mode ?? 3, input.now, input.mounts);
if (input.answer) flight.posRecord = areaRows(flight, input.answer);
const built = buildCopy({
  flights: [flight],
  names: new Map([[flight.label, flight.label]]),
  target: input.target,
  groundFilter: false,
  kmlRows: input.answer ? applyKml([kmlEntry(flight)]).rows : null,
  createMrk: false,
  timeOffset: 0,
  drone: input.drone,
  camera: input.camera,
  lang: 'CN',
  now: input.now,
});
// Into a file: the runner ends the process once this module is done, which cuts an answer still
// queued for a pipe.
writeFileSync(input.out, JSON.stringify({ rows: built.rows, records: built.records }));
