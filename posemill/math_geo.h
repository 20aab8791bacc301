#pragma once
// Local north/east offsets to and from latitude/longitude: the azimuthal equidistant projection
// on a sphere of radius 6378137 m. Degrees in and out.

#include "posemill/math_types.h"

namespace posemill {

// The point that lies pos_local (north, east, metres) away from ref_gps. The longitude is not
// brought back into -180..180.
void geo_reproject(vector2l& out_gps, const vector2l& ref_gps, const vector2f& pos_local);
// The (north, east) offset of pos_gps from ref_gps, metres.
void geo_project(vector2f& out_local, const vector2l& ref_gps, const vector2l& pos_gps);
double geo_get_distance(const vector2l& a, const vector2l& b);

}  // namespace posemill
