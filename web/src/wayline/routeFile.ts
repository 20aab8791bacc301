// The route's KML document: mission settings, styles, one placemark per waypoint and the route line.

import { bearing, type LonLat, type LonLatAlt } from './sphere';
import { compileObject, RawXml, writeXml, type XmlObject } from './xml';

export enum MissionType { Mapping = 0, Posing = 1, Surface = 2, Surround = 3, Vertical = 4, AccurateSurface = 5 }

export interface RouteCamera {
  cameraModel: string;
  focalLength: number;
  sensorWidth: number;
  sensorHeight: number;
  pixelWidth: number;
  pixelHeight: number;
}

// Per-waypoint details of ring and facade routes.
export interface WaypointDetail {
  ringCentre?: LonLat; // Surround: centre of the point's ring
  ringStart?: boolean; // Surround: first point of a ring or a line's start point
  heading?: number; // Vertical: heading toward or away from the facade, degrees
}

export interface RouteDocument {
  author: string;
  iconHref: string;
  createTime: number;
  aircraft?: number;
  missionType: MissionType;
  camera: RouteCamera;
  height?: number;
  verticalMinHeight?: number;
  speed: number;
  correctHight: number;
  pitch: number;
  cameraSpacing: number;
  surroundSampling?: number;
  ringLength?: number; // Surround: length of one ring, m
  points: LonLatAlt[];
  details?: WaypointDetail[];
}

// Geoid undulation (m) above the ellipsoid at a point.
export type Undulation = (lon: number, lat: number) => number;

const fixed = (v: number, d: number) => Number(v.toFixed(d));
const coordinate = (p: LonLatAlt) => `${p[0]},${p[1]},${p[2]}`;

function waypoint(doc: RouteDocument, i: number, coordinates: string, undulation: Undulation): XmlObject {
  const p = doc.points[i];
  const detail = doc.details?.[i] ?? {};
  const vertical = doc.missionType === MissionType.Vertical;
  const ellipsoidHeight = vertical ? p[2] : p[2] + doc.correctHight;
  const mark: XmlObject = {
    name: i,
    description: 'Waypoint',
    styleUrl: '#waypointStyle',
    visibility: 1,
    Point: { altitudeMode: 'relativeToGround', coordinates },
    index: i,
    caliFlightEnable: 0,
    useGlobalHeight: 0,
    ellipsoidHeight,
    height: ellipsoidHeight - undulation(p[0], p[1]),
    useGlobalSpeed: 1,
    isRisky: 0,
  };
  if (doc.missionType === MissionType.Surround) {
    const centre = detail.ringCentre;
    Object.assign(mark, {
      useGlobalHeadingParam: 0,
      waypointHeadingParam: {
        waypointHeadingMode: 'smoothTransition',
        waypointHeadingAngle: centre ? fixed(bearing([p[0], p[1]], centre), 1) : 0,
        waypointPoiPoint: centre ? `${centre[0]},${centre[1]}` : '0,0',
        waypointHeadingPathMode: 'followBadArc',
        waypointHeadingPoiIndex: 0,
      },
      useGlobalTurnParam: detail.ringStart ? 0 : 1,
      waypointTurnParam: { waypointTurnMode: 'toPointAndStopWithDiscontinuityCurvature', waypointTurnDampingDist: 0.1 },
      useStraightLine: detail.ringStart ? 1 : 0,
      gimbalPitchAngle: doc.pitch,
    });
  } else if (vertical) {
    Object.assign(mark, {
      useGlobalHeadingParam: 0,
      waypointHeadingParam: {
        waypointHeadingMode: 'smoothTransition',
        waypointHeadingAngle: fixed(detail.heading ?? 0, 2),
        waypointPoiPoint: '0.000000,0.000000,0.000000',
        waypointHeadingPathMode: 'followBadArc',
        waypointHeadingPoiIndex: 0,
      },
      useGlobalTurnParam: 1,
      waypointTurnParam: { waypointTurnMode: 'toPointAndPassWithContinuityCurvature', waypointTurnDampingDist: 0.1 },
      useStraightLine: 0,
      gimbalPitchAngle: doc.pitch,
      actionGroup: actionGroup(i, i, 'reachPoint', fixed(doc.cameraSpacing, 1)),
    });
  } else {
    Object.assign(mark, { useGlobalHeadingParam: 1, useGlobalTurnParam: 1, useStraightLine: 0, gimbalPitchAngle: -90 });
  }
  if (i === 0 && !vertical) {
    const surround = doc.missionType === MissionType.Surround;
    // timing to two decimals (as the trigger table has it), distance to one
    mark.actionGroup = surround
      ? actionGroup(0, doc.points.length - 1, 'multipleTiming', fixed((doc.ringLength ?? 0) / (doc.surroundSampling || 1) / (doc.speed || 1), 2))
      : actionGroup(0, doc.points.length - 1, 'multipleDistance', fixed(doc.cameraSpacing, 1));
  }
  return mark;
}

function actionGroup(id: number, end: number, trigger: string, param: number): XmlObject {
  return {
    actionGroupId: id,
    actionGroupStartIndex: id,
    actionGroupEndIndex: end,
    actionGroupMode: 'sequence',
    actionTrigger: { actionTriggerType: trigger, actionTriggerParam: param },
    action: { actionId: 0, actionActuatorFunc: 'takePhoto', actionActuatorFuncParam: { payloadPositionIndex: 0, useGlobalPayloadLensIndex: 0 } },
  };
}

const GLOBAL_HEADING: XmlObject = {
  waypointHeadingMode: 'followWayline',
  waypointHeadingAngle: 0,
  waypointPoiPoint: '0.000000,0.000000,0.000000',
  waypointHeadingPathMode: 'followBadArc',
  waypointHeadingPoiIndex: 0,
};

function globalMembers(doc: RouteDocument, height: number): XmlObject {
  if (doc.missionType === MissionType.Surround) {
    return { globalWaypointTurnMode: 'toPointAndPassWithContinuityCurvature', globalUseStraightLine: 0, gimbalPitchMode: 'usePointSetting', globalHeight: height };
  }
  if (doc.missionType === MissionType.Vertical) {
    return { globalWaypointTurnMode: 'toPointAndPassWithContinuityCurvature', globalUseStraightLine: 0, gimbalPitchMode: 'usePointSetting', globalHeight: height, globalWaypointHeadingParam: GLOBAL_HEADING };
  }
  return { globalWaypointTurnMode: 'coordinateTurn', globalUseStraightLine: 1, gimbalPitchMode: 'usePointSetting', globalHeight: height, globalWaypointHeadingParam: GLOBAL_HEADING };
}

// kml > Document > Folder > Placemark
const PLACEMARK_DEPTH = 3;

export function routeKml(doc: RouteDocument, undulation: Undulation): string {
  const cam = doc.camera;
  const height = doc.missionType === MissionType.Vertical ? doc.verticalMinHeight ?? 0 : doc.height ?? 50;
  // Waypoints come in at most two shapes (with and without an action group): each shape is
  // compiled once and filled in per waypoint.
  const writers = new Map<boolean, (obj: XmlObject, parts: string[]) => void>();
  const placemarks: string[] = [];
  // each point's text serves its waypoint and the route line
  const coordinates = doc.points.map(coordinate);
  for (let i = 0; i < doc.points.length; i++) {
    const mark = waypoint(doc, i, coordinates[i], undulation);
    const shape = mark.actionGroup !== undefined;
    let write = writers.get(shape);
    if (!write) writers.set(shape, (write = compileObject('Placemark', mark, PLACEMARK_DEPTH)));
    write(mark, placemarks);
  }
  const folder: XmlObject = {
    name: 'Waypoints',
    templateType: 'waypoint',
    templateId: 0,
    autoFlightSpeed: doc.speed,
    waylineCoordinateSysParam: {
      coordinateMode: 'WGS84',
      heightMode: 'EGM96',
      globalShootHeight: height,
      positioningType: 'GPS',
      surfaceFollowModeEnable: 0,
      surfaceRelativeHeight: height,
    },
    ...globalMembers(doc, height),
    Placemark: new RawXml(placemarks.join('')),
    payloadParam: {
      payloadPositionIndex: 0,
      dewarpingEnable: 1,
      meteringMode: 'average',
      returnMode: 'singleReturnStrongest',
      samplingRate: 240000,
      scanningMode: 'repetitive',
      modelColoringEnable: 1,
    },
  };
  const document: XmlObject = {
    author: doc.author,
    createTime: doc.createTime,
    missionConfig: {
      flyToWaylineMode: 'safely',
      finishAction: 'goHome',
      exitOnRCLost: 'executeLostAction',
      executeRCLostAction: 'goBack',
      takeOffSecurityHeight: 20,
      globalTransitionalSpeed: 15,
      globalRTHHeight: doc.height ?? 50,
      droneInfo: { droneEnumValue: doc.aircraft ?? 60, droneSubEnumValue: 0 },
      payloadInfo: {
        payloadEnumValue: 65534,
        customPayloadName: cam.cameraModel,
        focalLength: cam.focalLength,
        sensorH: cam.sensorWidth,
        sensorW: cam.sensorHeight,
        imageH: cam.pixelWidth,
        imageW: cam.pixelHeight,
        minShootInterval: 2,
        payloadPositionIndex: 0,
      },
    },
    open: 1,
    name: 'template',
    Folder: folder,
    Style: [
      { '@': { id: 'waypointStyle' }, IconStyle: { Icon: { href: doc.iconHref } } },
      { '@': { id: 'waylineGreenPoly' }, LineStyle: { color: 'FF0AEE8B', width: 3 } },
    ],
    Placemark: [{
      name: 'Wayline',
      description: 'Wayline',
      visibility: 1,
      styleUrl: '#waylineGreenPoly',
      LineString: { tessellate: 1, altitudeMode: 'relativeToGround', coordinates: coordinates.join(' ') },
    }],
  };
  return writeXml('kml', {
    '@': { xmlns: 'http://www.opengis.net/kml/2.2', 'xmlns:wpml': 'http://www.dji.com/wpmz/1.0.4' },
    Document: document,
  });
}

export interface RoutePiece {
  name: string;
  start: number; // index of the piece's first waypoint in the whole route
  end: number; // index after its last waypoint
}

// Pieces of at most `splitPoint` waypoints; every piece after the first repeats the previous piece's
// last waypoint. A trailing piece of that one repeated waypoint is no route and is not written.
export function splitRoute(name: string, count: number, splitPoint: number): RoutePiece[] {
  if (!(splitPoint > 0) || count <= splitPoint) return [{ name, start: 0, end: count }];
  const pieces: RoutePiece[] = [];
  for (let i = 0; i * splitPoint < count; i++) {
    const start = i === 0 ? 0 : i * splitPoint - 1;
    const end = Math.min(count, (i + 1) * splitPoint);
    if (end - start < 2) break;
    pieces.push({ name: `${name}_${i + 1}`, start, end });
  }
  return pieces;
}

// The documents of every piece, each renumbered from 0.
export function routeFiles(name: string, doc: RouteDocument, splitPoint: number, undulation: Undulation): { name: string; kml: string }[] {
  return splitRoute(name, doc.points.length, splitPoint).map((piece) => ({
    name: piece.name,
    kml: routeKml({ ...doc, points: doc.points.slice(piece.start, piece.end), details: doc.details?.slice(piece.start, piece.end) }, undulation),
  }));
}
