#pragma once

// Index layout of the three landmark lists of a photo record (faceDot, eyeDot,
// mouthDot). Every reader picks dots through these names instead of bare
// numbers. Positions of the dots are photo pixels (origin top-left, y down);
// "left" and "right" are as seen in the photo (smaller x is left).

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

class CirclePoint;

// The landmark lists hold the very dot objects that screens show and drag.
using DotList = std::vector<std::shared_ptr<CirclePoint>>;

namespace LandmarkLayout {

using Index = std::size_t;

// ---- Face list: 8 dots, a clockwise closed loop starting at the top. -------
inline constexpr std::size_t FACE_COUNT = 8;
inline constexpr Index FACE_TOP = 0;          // hairline on the centre line
inline constexpr Index FACE_UPPER_RIGHT = 1;  // right temple
inline constexpr Index FACE_RIGHT = 2;        // right cheek, face-centre height
inline constexpr Index FACE_LOWER_RIGHT = 3;  // right jaw
inline constexpr Index FACE_CHIN = 4;         // bottom of the chin
inline constexpr Index FACE_LOWER_LEFT = 5;   // left jaw
inline constexpr Index FACE_LEFT = 6;         // left cheek, face-centre height
inline constexpr Index FACE_UPPER_LEFT = 7;   // left temple

// ---- Eye list: 14 dots, two blocks of seven with the same inner layout. -----
inline constexpr std::size_t EYE_COUNT = 14;
inline constexpr std::size_t EYE_BLOCK_SIZE = 7;
inline constexpr Index LEFT_EYE_BLOCK = 0;   // k of the left eye and brow
inline constexpr Index RIGHT_EYE_BLOCK = 7;  // k of the right eye and brow

// Offsets inside one block (add k).
inline constexpr Index EYE_CORNER_LEFT = 0;   // smaller-x corner of this eye
inline constexpr Index EYE_CORNER_RIGHT = 1;  // larger-x corner of this eye
inline constexpr Index EYE_UPPER_LID = 2;
inline constexpr Index EYE_LOWER_LID = 3;
inline constexpr Index BROW_LEFT_END = 4;
inline constexpr Index BROW_RIGHT_END = 5;
inline constexpr Index BROW_ARCH = 6;

// The first four dots of a block are the eye outline (k+0 .. k+3).
inline constexpr std::size_t EYE_SLICE_SIZE = 4;

enum class EyeSide { Left, Right };

constexpr Index eyeBlockStart(EyeSide side) {
    return side == EyeSide::Left ? LEFT_EYE_BLOCK : RIGHT_EYE_BLOCK;
}

// ---- Mouth list: 7 outer dots, or 14 with the inner contour. ----------------
inline constexpr std::size_t MOUTH_OUTER_COUNT = 7;
inline constexpr std::size_t MOUTH_FULL_COUNT = 14;
inline constexpr Index MOUTH_CORNER_LEFT = 0;
inline constexpr Index MOUTH_CORNER_RIGHT = 1;
inline constexpr Index MOUTH_UPPER_DIP = 2;
inline constexpr Index MOUTH_UPPER_PEAK_LEFT = 3;
inline constexpr Index MOUTH_UPPER_PEAK_RIGHT = 4;
inline constexpr Index MOUTH_LOWER_LEFT = 5;
inline constexpr Index MOUTH_LOWER_RIGHT = 6;
// Inner dot MOUTH_INNER_OFFSET + i corresponds to outer dot i.
inline constexpr Index MOUTH_INNER_OFFSET = 7;

// The inner contour is present only when the list has more than 7 dots.
constexpr bool hasInnerMouth(std::size_t mouthCount) {
    return mouthCount > MOUTH_OUTER_COUNT;
}
constexpr bool isValidMouthCount(std::size_t mouthCount) {
    return mouthCount == MOUTH_OUTER_COUNT || mouthCount == MOUTH_FULL_COUNT;
}

// ---- Orders in which the readers use the dots. ------------------------------
inline constexpr std::array<Index, 8> FACE_LOOP = {0, 1, 2, 3, 4, 5, 6, 7};

// Eye outline over a four-dot slice (0 left corner, 1 right corner, 2 upper
// lid, 3 lower lid): right corner over the upper lid to the left corner, then
// back under the lower lid.
inline constexpr std::array<Index, 3> SLICE_EYE_UPPER = {1, 2, 0};
inline constexpr std::array<Index, 3> SLICE_EYE_LOWER = {0, 3, 1};

// Eye outlines in the 14-dot list. The right eye runs the other way round
// (left corner over the upper lid to the right corner); the contour is the same.
inline constexpr std::array<Index, 3> LEFT_EYE_UPPER = {1, 2, 0};
inline constexpr std::array<Index, 3> LEFT_EYE_LOWER = {0, 3, 1};
inline constexpr std::array<Index, 3> RIGHT_EYE_UPPER = {7, 9, 8};
inline constexpr std::array<Index, 3> RIGHT_EYE_LOWER = {8, 10, 7};

// Brow curves: left from its right end over the arch to its left end; right
// from its left end over the arch to its right end.
inline constexpr std::array<Index, 3> LEFT_BROW = {5, 6, 4};
inline constexpr std::array<Index, 3> RIGHT_BROW = {11, 13, 12};

// Mouth outlines: outer upper and lower, inner upper and lower.
inline constexpr std::array<Index, 5> MOUTH_OUTER_UPPER = {0, 3, 2, 4, 1};
inline constexpr std::array<Index, 4> MOUTH_OUTER_LOWER = {1, 6, 5, 0};
inline constexpr std::array<Index, 5> MOUTH_INNER_UPPER = {7, 10, 9, 11, 8};
inline constexpr std::array<Index, 4> MOUTH_INNER_LOWER = {8, 13, 12, 7};

// Triangles of one eye slice used to place make-up templates: upper (corner,
// corner, upper lid) and lower (corner, corner, lower lid).
inline constexpr std::array<Index, 3> SLICE_UPPER_TRIANGLE = {0, 1, 2};
inline constexpr std::array<Index, 3> SLICE_LOWER_TRIANGLE = {0, 1, 3};

// Face dots that a hairstyle's anchors are mapped onto: top, left, right.
inline constexpr std::array<Index, 3> HAIR_TARGET = {FACE_TOP, FACE_LEFT, FACE_RIGHT};

// ---- Helpers. ---------------------------------------------------------------

// The elements of `list` at `order`, in that order. Works for dot lists and for
// plain point lists alike. Throws std::out_of_range when an index is not below
// list.size().
template <typename T>
std::vector<T> pick(std::span<const T> list, std::span<const Index> order) {
    std::vector<T> out;
    out.reserve(order.size());
    for (Index i : order) {
        if (i >= list.size()) throw std::out_of_range("landmark list too short");
        out.push_back(list[i]);
    }
    return out;
}
template <typename T>
std::vector<T> pick(const std::vector<T>& list, std::span<const Index> order) {
    return pick(std::span<const T>(list), order);
}

// The four eye-outline dots k+0, k+1, k+2, k+3 of one block of a 14-dot list.
// Throws std::out_of_range when the list is too short for that block.
template <typename T>
std::vector<T> eyeSlice(const std::vector<T>& eyeList, EyeSide side) {
    const Index k = eyeBlockStart(side);
    if (eyeList.size() < k + EYE_SLICE_SIZE) throw std::out_of_range("eye list too short");
    return std::vector<T>(eyeList.begin() + static_cast<std::ptrdiff_t>(k),
                          eyeList.begin() + static_cast<std::ptrdiff_t>(k + EYE_SLICE_SIZE));
}

}  // namespace LandmarkLayout
