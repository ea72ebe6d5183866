#pragma once

#include <QPoint>
#include <QString>
#include <vector>

// One hairstyle. `source` is the hair image (JPEG) and `mask` a JPEG of the
// same size whose red channel is the hair's coverage (255 hair, 0 background).
// Anchors in pixels of the hair image (origin top-left, y down): p1 the top of
// the head (placed on face landmark 0), p2 the left side of the face at eye
// height (face landmark 6), p3 the right side at eye height (face landmark 2).
struct HairStyleRow {
    QString source;
    QString mask;
    QPoint p1, p2, p3;
};

// The thumbnail of a hairstyle.
struct HairRow {
    QString source;
};

// The catalogue of hairstyles: two read-only tables paired by position (row i
// of `hair` is the thumbnail of row i of `hairStyle`). Every reader makes its
// own instance.
class HairData {
  public:
    HairData();

    const std::vector<HairStyleRow> hairStyle;
    const std::vector<HairRow> hair;

    // The first row of `hair` whose `source` equals `source` exactly; 0 when
    // no row matches.
    int hairRowOf(const QString& source) const;

    // The style of a row number; a number outside the table reads row 0
    // rather than past its end.
    const HairStyleRow& styleAt(int row) const;
};
