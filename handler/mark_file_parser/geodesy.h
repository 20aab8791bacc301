// Positions on an ellipsoid and in earth-centred earth-fixed coordinates, as mark files carry them.
#pragma once

namespace norva::handler::mark_file {

struct Ellipsoid {
  double a = 0;          // semi-major axis, metres
  double f = 0;          // flattening
  double b = 0;          // semi-minor axis, metres
  double e = 0;          // first eccentricity
  double e_prime = 0;    // second eccentricity
};

struct Ecef {
  double x = 0;
  double y = 0;
  double z = 0;
};

struct Geodetic {
  double lat = 0;  // radians or degrees, as the function says
  double lon = 0;
  double height = 0;  // metres
};

Ellipsoid ellipsoid_from_flattening(double a, double inverse_flattening);

// a = 6378137 m, 1/f = 298.257223563.
const Ellipsoid& wgs84();

// Latitude and longitude in radians, height in metres.
Ecef geodetic_to_ecef(double lat, double lon, double height, const Ellipsoid& ellipsoid);

// Bowring's method with a single step; latitude and longitude in radians.
Geodetic ecef_to_geodetic(const Ecef& point, const Ellipsoid& ellipsoid);

// On WGS-84: latitude and longitude in degrees rounded to 8 decimal places, height in metres
// rounded to 3.
Geodetic ecef_to_lat_lon_alt(const Ecef& point);

}  // namespace norva::handler::mark_file
