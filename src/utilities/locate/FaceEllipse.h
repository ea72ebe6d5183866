#pragma once

#include <optional>

// The ellipse that automatic placement fits to the skin region of a photo.
// Rows and columns are 1-based mask indices: row y + 1 and column x + 1 stand
// for the photo pixel (x, y).
struct FaceEllipse {
    int cy = 0;  // centre row
    int cx = 0;  // centre column
    int a = 0;   // vertical semi-axis, in rows
    int b = 0;   // horizontal semi-axis, in columns

    // Where the semi-axis search met the skin's edge (the rows and columns of
    // the first skin element), when it did; the semi-axes then follow from
    // these. Kept for inspection.
    std::optional<int> topRow;
    std::optional<int> leftColumn;
    std::optional<int> rightColumn;

    // Whether the photo held no skin, so that the ellipse is the default one.
    bool isDefault = false;
};
