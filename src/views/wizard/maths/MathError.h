/*
 * Gives matrix and vector failures one exception type, with the message texts as constants beside
 * it. The throwing code passes one of them to the constructor, and a handler can catch MathError
 * or its base std::runtime_error. There is no error code, so what() is what tells one failure from
 * another.
 */
#pragma once

#include <stdexcept>
#include <string>

// The failure of a matrix or vector operation. The message is one of the fixed
// texts below, spelled exactly as the library has always reported them.
class MathError : public std::runtime_error {
  public:
    explicit MathError(const std::string& message) : std::runtime_error(message) {}

    // The constants are pointers to literals, while the exception keeps its own copy of the text,
    // so what() has to be compared by content and not by address.
    static constexpr const char* NEGATIVE_SIZE = "size cannot be a negetive integer";
    static constexpr const char* NON_STANDARD_INITIALIZATION = "non-standard initialization.";
    static constexpr const char* BEYOND_INDEX = "beyond index.";
    static constexpr const char* DET_NOT_SQUARE = "You can only det an square matrix.";
    static constexpr const char* CANNOT_BE_DIAGONAL = "The matrix cannot be diagonal";
    static constexpr const char* INVERSE_NOT_SQUARE = "You can only inverse a square matrix.";
    static constexpr const char* ROW_COUNTS_DIFFER = "The numRows should be the same.";
    static constexpr const char* SIZES_DIFFER = "The two matrices should have the same size.";
    static constexpr const char* CANNOT_MULTIPLY = "The two matrices can not do multicipetion.";
    static constexpr const char* UNEXPECTED_PARAMETER = "unexpected type of parameter.";
    static constexpr const char* DIFFERENT_DIMENSIONS = "Different dimensions";
    static constexpr const char* DOT_DIMENSIONS = "The two rectors should have the same dimension.";
    static constexpr const char* ONLY_DIMENSION_3 = "Only dimension 3 can be done.";
};
