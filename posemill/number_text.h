#pragma once
// Numbers to and from text the way the calculator's tables write them: C locale, '.' as the
// decimal point. Reading follows the text type of the application framework (surrounding white
// space allowed; "inf" and "nan" accepted; text that is not a number gives 0); writing is
// fixed-point with a given count of decimals.

#include <string>
#include <string_view>

namespace posemill {

int text_to_int(std::string_view text);
double text_to_double(std::string_view text);
float text_to_float(std::string_view text);

// Fixed-point with `decimals` digits after the point; 0 and -0 both give "0.000…", a NaN "nan",
// infinities "inf" and "-inf". Appended to out.
void append_fixed(std::string& out, double value, int decimals);

}  // namespace posemill
