// Rounding a double to a number of decimal places as a decimal would be: the nearest decimal with
// that many places to the double's exact value (a tie goes to the even digit), read back as the
// nearest double.
#pragma once

namespace norva::handler::mark_file {

// `places` from 0 to 15. Values that are not finite come back unchanged.
double round_decimal(double value, int places);

}  // namespace norva::handler::mark_file
