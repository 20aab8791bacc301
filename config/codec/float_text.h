// The one text form of 64-bit floats in written JSON and in failure texts.
//
// Shortest decimal that reads back to the same value. Magnitudes from 0.00001 up to (not
// including) 1e16 are plain decimals that always have a fraction ("2.0", "0.00001",
// "1000000000000000.0"); others take the exponent form ("1e16", "1e-6", "1.5e-7", "2.5e20").
// Zero is "0.0", negative zero "-0.0". Non-finite values are written "null".
#pragma once

#include <string>

namespace norva::codec {

void append_float_text(std::string& out, double value);
std::string float_text(double value);

}  // namespace norva::codec
