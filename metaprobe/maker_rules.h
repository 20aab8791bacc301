#pragma once
// Number readers of the drone makers' XMP texts.

#include <string_view>
#include <vector>

namespace metaprobe {

// Appends the numbers of a calibration text ("anything;fx,fy,cx,cy[,k1,k2,p1,p2,k3]"): the
// comma-separated pieces after the first ";". Pieces without a number or out of a double's range
// are skipped. Without ";" nothing is appended.
void parseDewarpData(std::vector<double>& list, std::string_view text);

// "a/b" as a divided by b (split at the first slash), or a plain number; each part read with the
// standard text-to-double conversion (no number reads as 0).
double parseRatio(std::string_view text);

}  // namespace metaprobe
