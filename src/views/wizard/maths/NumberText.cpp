/*
 * Writes doubles as text in two styles and tests whether a double is a whole 32-bit integer. Both
 * writers settle NaN and the infinities first, because the later steps parse digits and an
 * exponent out of formatted text. They then rebuild the exponent or place the decimal point
 * themselves.
 */
#include "views/wizard/maths/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace NumberText {

namespace {

// Text for the values that have no digits.
bool nonFiniteText(double value, std::string& text) {
    // A result of true means that text is the complete answer; on false, text is left unchanged.
    if (std::isnan(value)) {
        text = "NaN";
        return true;
    }
    if (std::isinf(value)) {
        text = value > 0 ? "Infinity" : "-Infinity";
        return true;
    }
    return false;
}

// "e+05" / "e-12" become "e+5" / "e-12": the exponent keeps its sign and
// loses its leading zeros.
std::string exponentWithoutLeadingZeros(int exponent) {
    return std::string(exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
}

}  // namespace

bool isInt32(double value) {
    // NaN and the infinities fail the first test. Negative zero passes, and integerOrExponential()
    // writes it as 0.
    return std::isfinite(value) && std::floor(value) == value &&
           value >= std::numeric_limits<int32_t>::min() &&
           value <= std::numeric_limits<int32_t>::max();
}

std::string integerOrExponential(double value) {
    std::string text;
    if (nonFiniteText(value, text)) return text;
    if (isInt32(value)) return std::to_string(static_cast<int32_t>(value));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3e", value);
    text = buffer;
    // For 1234.56 the buffer holds 1.235e+03; stoi reads +03 as 3, and the result is 1.235e+3.
    const auto e = text.find('e');
    const int exponent = std::stoi(text.substr(e + 1));
    return text.substr(0, e) + exponentWithoutLeadingZeros(exponent);
}

std::string shortest(double value) {
    std::string text;
    if (nonFiniteText(value, text)) return text;
    // Negative zero also compares equal to 0, so it loses its sign here.
    if (value == 0) return "0";

    // Shortest round-trip digits in scientific form: [-]d[.ddd]e±XX.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const bool negative = scientific[0] == '-';
    const auto e = scientific.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (scientific[i] != '.') digits += scientific[i];
    }
    const int exponent = std::stoi(scientific.substr(e + 1));
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // position of the decimal point after the first digit

    // There are k digits and the point belongs after the first n. 1500 has digits 15 and n = 4, so
    // two zeros follow; 12.5 has digits 125 and n = 2, so the point falls inside; 0.05 has digit 5
    // and n = -1, so one zero comes after the point.
    if (k <= n && n <= 21) {
        text = digits + std::string(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        text = digits.substr(0, static_cast<std::size_t>(n)) + "." +
               digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        text = digits.substr(0, 1);
        if (k > 1) text += "." + digits.substr(1);
        text += exponentWithoutLeadingZeros(n - 1);
    }
    return negative ? "-" + text : text;
}

}  // namespace NumberText
