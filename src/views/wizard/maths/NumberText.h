#pragma once

#include <string>

// The two ways the matrix and vector library writes a number as text.
namespace NumberText {

// A whole number in the signed 32-bit range as that integer ("3", "-12"); any
// other value in exponential form with three digits after the point and an
// exponent without leading zeros ("5.000e-1", "-1.235e+10"), or "NaN",
// "Infinity", "-Infinity".
std::string integerOrExponential(double value);

// The shortest text that reads back as the same double, in the plain form up
// to 21 integer digits and down to six zeros after the point ("0.5",
// "123456", "0.000001") and in exponential form beyond ("1e+21", "1.5e-7").
std::string shortest(double value);

// Whether the value is a whole number in the signed 32-bit range.
bool isInt32(double value);

}  // namespace NumberText
